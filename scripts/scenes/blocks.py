"""The building blocks of scene data: objects, their parts, scripts, and
the settings of the kinds used most (toggles, ways between rooms, frame
animations, labels, rooms, items).

Each returns plain dicts and lists, as the scene files hold them. What the
kinds known to the engine and the HUD's scale are while a scene is written
is in BUILD (set by output.build)."""
from scenes.texts import T


class Build:
    """What the scene being written is built for."""

    def __init__(self):
        self.kinds = set()  # the kinds the engine knows
        self.ui = 1.0  # HUD units per world unit


BUILD = Build()


def obj(name, id=None, pos=None, active=True, pic=None, size=None, layer=None, order=None, color=None,
        click=None, click_on=True, contact=None, text=None, audio=None, light=None, scale=None,
        scripts=(), children=(), needs=(), parts=None):
    o = {"name": name}
    extra_parts = parts
    if id:
        o["id"] = id
    if not active:
        o["active"] = False
    if pos:
        o["position"] = list(pos) if len(pos) == 3 else [pos[0], pos[1], 0]
    if scale:
        o["scale"] = list(scale)
    parts = {}
    if pic or size:
        s = {}
        if pic:
            s["picture"] = f"pictures/{pic}.svg"
        if color:
            s["color"] = color
        if size:
            s["size"] = list(size)
        if layer:
            s["layer"] = layer
        if order is not None:
            s["order"] = order
        parts["sprite"] = s
    if text:
        parts["text"] = text
    if click:
        c = {"size": list(click)}
        if not click_on:
            c["enabled"] = False
        parts["clickArea"] = c
    if contact:
        parts["contactArea"] = {"size": list(contact)}
    if audio:
        parts["audio"] = audio
    if light:
        parts["light"] = light
    if extra_parts:
        parts.update(extra_parts)
    if parts:
        o["parts"] = parts
    if scripts:
        o["scripts"] = list(scripts)
    if children:
        o["children"] = list(children)
    if needs:
        o["needs"] = list(needs)
    return o


def sc(kind, **settings):
    s = {"kind": kind}
    if settings:
        s["settings"] = settings
    return s


def click_settings(s, dis, en, item, sound):
    # What a toggle and a way to another room share: the objects switched,
    # the item wanted and the sound.
    if dis:
        s["toDisable"] = list(dis)
    if en:
        s["toEnable"] = list(en)
    if item:
        s["withItem"] = item
    if sound:
        s["sound"] = f"sounds/{sound}.wav"
    return s


def toggle(dis=(), en=(), item=None, sound=None, coin=False, inventory=False, cond=None):
    s = click_settings({}, dis, en, item, sound)
    if coin:
        s["isRevealingCoin"] = True
    if inventory:
        s["goesToInventory"] = True
    if cond:
        s["activeObjectCondition"] = cond
    return sc("ToggleObjectsOnClick", **s)


def refusal():
    # Says no to a tap that does nothing here: a shake, or the selected
    # item's wobble in the bar, and the refusal sound.
    return sc("RefuseOnClick", sound=snd("refuse"))


# The kinds that can tell a refusal beside them whether a tap does anything.
ANSWERS_TAPS = {"ToggleObjectsOnClick", "MoveToRoomOnClick", "RainbowStone", "Drum",
                # motions and looks of their own, which never take a tap
                "FramesAnimator", "Chest", "Cloud", "UpDown", "DancingFire", "Floater", "SunStone", "LightChanger",
                "Shaking", "Dragon"}


def with_refusals(o):
    """Puts a refusal first on every clickable of the rooms whose scripts can
    all say whether a tap does anything: a wrong item, a locked door or a
    thing that needs an item then says no instead of nothing."""
    scripts = o.get("scripts", [])
    kinds = {s["kind"] for s in scripts}
    if "clickArea" in o.get("parts", {}) and scripts and kinds <= ANSWERS_TAPS:
        o["scripts"] = [refusal()] + scripts
    for child in o.get("children", []):
        with_refusals(child)
    return o


def move(target, dis=(), en=(), item=None, sound="whoosh", instant=False):
    s = click_settings({"targetRoom": target}, dis, en, item, sound)
    if instant:
        s["instant"] = True
    return sc("MoveToRoomOnClick", **s)


def frames(pics, fps=8, one_time=False, random_start=False, destroy=False, enabled=True):
    s = {"framesAnimation": {"FPS": fps, "frames": [f"pictures/{p}.svg" for p in pics]}}
    if one_time:
        s["oneTime"] = True
    if random_start:
        s["randomFrameAtStart"] = True
    if destroy:
        s["_isDestroyedAtAnimationEnd"] = True
    script = sc("FramesAnimator", **s)
    if not enabled:
        # Started by the puzzle that owns it.
        script = {"kind": "FramesAnimator", "enabled": False, "settings": s}
    return script


def snd(name):
    return f"sounds/{name}.wav"


def label(text, size, color="#fff6e0", layer=None, order=None, wrap=None, align=None, box=None):
    t = {"text": text, "color": color, "fontSize": size}
    if box:
        # The box the text must fit in, in every language (vostrel check).
        t["box"] = list(box)
    if layer:
        t["layer"] = layer
    if order is not None:
        t["order"] = order
    if wrap:
        t["wrapWidth"] = wrap
    if align:
        t["align"] = align
    return t


def arrow(name, direction, pos, target, **kw):
    return obj(name, pos=pos, pic=f"arrow_{direction}", size=(10, 10), layer="Foreground",
               click=(11, 11), scripts=[move(target, **kw)])


def background(pic):
    return obj("Background", pic=pic, size=(144, 256), layer="Background")


def room(name, id, pos, children, back=None, cog=True, instant=False, music=(0.5, 0.0)):
    musics = [{"music": "gameMusic", "volume": music[0]}, {"music": "seaMusic", "volume": music[1]}]
    s = {"musics": musics}
    if back:
        s["ReturnTo"] = back
    if not cog:
        s["_isCogButtonHidden"] = True
    if instant:
        s["Instant"] = True
    return obj(name, id=id, pos=pos, scripts=[sc("Room", **s)], children=children)


def item(name, id, pic, source=None, mix=None, result=None):
    # The caption reads as the name without "Item" did before it came by id.
    s = {"enableSound": snd("pickup"), "caption": T("item." + id[:-len("Item")], name[:-len("Item")])}
    if source:
        s["obtainedFrom"] = source
    if mix:
        s["mixWith"] = mix
        s["mixResult"] = result
    return obj(name, id=id, active=False, pic=pic, size=(BUILD.ui * 8.4, BUILD.ui * 8.4), layer="UI", order=2,
               click=(BUILD.ui * 9.6, BUILD.ui * 9.6), scripts=[sc("Item", **s)])


def cloud(name, pic="cloud"):
    return obj(name, pic=pic, size=(24, 12), layer="Background", order=1, scripts=[sc("Cloud")])
