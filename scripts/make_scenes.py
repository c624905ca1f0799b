#!/usr/bin/env python3
"""Writes the game's scenes: content/scenes/Game.json, Menu.json and the
small scenes around them, from the room descriptions below.

The island is laid out here room by room; positions, ids and the long
lists (lamps, books, coin slots) are easier to keep right in code than by
hand. The JSON it writes is the scene data the game loads.

    python3 scripts/make_scenes.py
A kind the engine does not know is left out (the game must always load) and
named at the end. The kinds the engine knows are read from the registration
lines in the sources (registry.add<...>("Kind", ...)).
"""
import copy
import json
import os
import re
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")


# ---------------------------------------------------------------- building blocks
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


def label(text, size, color="#fff6e0", layer=None, order=None, wrap=None, align=None):
    t = {"text": text, "color": color, "fontSize": size}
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
    s = {"enableSound": snd("pickup")}
    if source:
        s["obtainedFrom"] = source
    if mix:
        s["mixWith"] = mix
        s["mixResult"] = result
    return obj(name, id=id, active=False, pic=pic, size=(UI * 8.4, UI * 8.4), layer="UI", order=2,
               click=(UI * 9.6, UI * 9.6), scripts=[sc("Item", **s)])


# World layout: the rooms in a row, the close-ups and the logbook below.
POS = {
    "Start": (0, 0), "Kitchen": (200, 0), "Study": (400, 0), "Boathouse": (600, 0), "Cove": (800, 0),
    "Cliff": (1000, 0), "Lighthouse": (1200, 0), "Stairwell": (1400, 0), "Gallery": (1600, 0), "Ending": (1800, 0),
    "Hints": (0, -300), "MouseHouse": (200, -300), "Underwater": (800, -300), "Panel": (1200, -300),
}
INDOOR, OUTDOOR, DEEP = (0.5, 0.0), (0.0, 0.55), (0.15, 0.2)
UI = 1.0  # HUD units per world unit; set by build()


# ---------------------------------------------------------------- the rooms
KINDS = set()  # the kinds of the scene being written; set by build()


def start_room(awaking):
    # Where the player wakes: the keeper's bedroom. The click areas wake up
    # with the player, once the eyelids are open.
    on = not awaking
    return room("Start", "start", POS["Start"], [
        background("bg_start"),
        obj("Candle", pos=(-60, -8), pic="candle", size=(6, 10), light={"intensity": 1, "color": "#ffd27a", "radius": 18},
            id="candleLight", scripts=[sc("DancingFire", _light="candleLight")]),
        obj("Letter", id="letter", pos=(-58, -16), pic="letter", size=(8, 8), click=(9, 9), click_on=on,
            scripts=[toggle(dis=["menuButton"], en=["letterOpen"], sound="click")]),
        obj("Chest", id="chest", pos=(-35, -11), pic="chest_closed", size=(24, 18), click=(24, 18), click_on=on,
            scripts=[sc("Chest"), toggle(dis=["chest"], en=["chestOpen"], sound="open", coin=True)]),
        obj("ChestOpen", id="chestOpen", active=False, pos=(-35, -11), pic="chest_open", size=(24, 18), children=[
            obj("Key", id="key", pos=(0, 1), pic="key", size=(8, 8), layer="Items", click=(8, 8),
                scripts=[toggle(dis=["key"], en=["keyItem"], inventory=True)])]),
        obj("Portrait", id="portrait", active=False, pos=(8, 14), pic="portrait", size=(12, 14)),
        obj("Frame", id="frameEmpty", pos=(8, 14), pic="frame_empty", size=(12, 14)),
        obj("Door", id="door", pos=(52, 0), pic="door_locked", size=(24, 42), click=(24, 42), click_on=on,
            scripts=[toggle(item="keyItem", dis=["door", "keyItem"],
                            en=["doorOpening"] if "ToggleObjectsOnAnimationEnd" in KINDS else ["doorOpen"], sound="unlock")]),
        obj("DoorOpening", id="doorOpening", active=False, pos=(52, 0), pic="door_open_1", size=(24, 42),
            scripts=[frames(["door_open_1", "door_open_2", "door_open_3"], fps=6, one_time=True),
                     sc("ToggleObjectsOnAnimationEnd", toDisable=["doorOpening"], toEnable=["doorOpen"],
                        sound=snd("door"), blockCamera=True)], needs=["ToggleObjectsOnAnimationEnd"]),
        obj("DoorOpen", id="doorOpen", active=False, pos=(52, 0), pic="door_open", size=(24, 42), click=(24, 42),
            scripts=[move("kitchen", sound="door")]),
    ])


def kitchen_room():
    return room("Kitchen", "kitchen", POS["Kitchen"], [
        background("bg_kitchen"),
        obj("Stove", pos=(-40, -6), pic="stove", size=(32, 32)),
        obj("Fire", id="fire", pos=(-40, -9), pic="fire_1", size=(14, 11), order=1, click=(16, 10),
            light={"intensity": 1, "color": "#ff9a40", "radius": 22},
            scripts=[frames(["fire_1", "fire_2", "fire_3"], fps=8, random_start=True), sc("DancingFire", _light="fire"),
                     toggle(item="torchItem", dis=["torchItem"], en=["litTorchItem"], sound="flame")]),
        # The stove's top plate (the picture's band between y 2.2 and 6.4),
        # which takes the kettle.
        obj("Hob", id="hob", pos=(-40, 4.3), click=(32, 6),
            scripts=[toggle(item="kettleItem", dis=["kettleItem"],
                            en=["kettleOnStove"] + ([] if "ToggleObjectsOnAnimationFrame" in KINDS else ["windowWriting"]),
                            sound="click")]),
        # Standing on the plate, right of the flue.
        obj("KettleOnStove", id="kettleOnStove", active=False, pos=(-33, 10.9), pic="kettle", size=(14, 11), order=2,
            scripts=[sc("Shaking", _duration=0.6)], children=[
                obj("Steam", id="steam", pos=(2, 14), pic="steam_1", size=(12, 15), layer="Foreground",
                    scripts=[frames(["steam_1", "steam_2", "steam_3", "steam_4"], fps=4),
                             sc("ToggleObjectsOnAnimationFrame", frameDisplayed=3, toDisable=["keyIce"],
                                toEnable=["windowWriting"])])]),
        # A coin lay under the kettle.
        obj("Kettle", id="kettle", pos=(-36, 32), pic="kettle", size=(12, 10), click=(12, 10),
            scripts=[toggle(dis=["kettle"], en=["kettleItem"], inventory=True, coin=True)]),
        obj("WindowWriting", id="windowWriting", active=False, pos=(-2, 18), pic="window_writing", size=(22, 16), order=1),
        # Ilse keeps the study key on the sill; the storm's cold froze it
        # there, and it comes loose once the steam has thawed the window.
        obj("StudyKey", id="studyKey", pos=(6, 6.5), pic="key", size=(6, 6), layer="Items", click=(9, 7),
            scripts=[toggle(dis=["studyKey"], en=["studyKeyItem"], cond="windowWriting", inventory=True)]),
        obj("KeyIce", id="keyIce", active="ToggleObjectsOnAnimationFrame" in KINDS, pos=(6, 6.5), pic="ice", size=(9, 7),
            layer="Items", order=1),
        obj("BreadBin", id="breadBin", pos=(32, 33), pic="breadbin_closed", size=(16, 11), click=(16, 11),
            scripts=[toggle(sound="click")]),
        obj("MouseHole", pos=(20, -13), pic="mousehole", size=(10, 10), click=(11, 11),
            scripts=[move("mouseHouse", instant=True, sound="squeak")]),
        arrow("ToStart", "left", (-64, -4), "start"),
        obj("StudyDoor", id="studyDoor", pos=(56, -3), pic="door_locked", size=(18, 32), click=(18, 32),
            scripts=[toggle(item="studyKeyItem", dis=["studyDoor", "studyKeyItem"], en=["studyDoorOpen"], sound="unlock")]),
        obj("StudyDoorOpen", id="studyDoorOpen", active=False, pos=(56, -3), pic="door_open", size=(18, 32), click=(18, 32),
            scripts=[move("study", sound="door")]),
    ], back="start", music=INDOOR)


def mouse_house_room():
    # Four nooks inside the skirting board. The mouse keeps its gems in the
    # two far ones; a mirror on the hook makes it carry them to the front to
    # show them off to the "other" mouse, and the mirror shows them back.
    xs = [-40.5, -17.5, 5.5, 28.5]
    gem = ["gem_ruby", "gem_emerald", "gem_emerald", "gem_ruby"]
    inside = []
    for i in range(4):
        take = []
        if i in (2, 3):
            # The mouse hands over its two gems together; the boathouse key
            # it kept under them is left in the nook.
            take = [toggle(dis=["inGem2", "inGem3"], en=["rubyItem", "emeraldItem", "hoardKey"], inventory=True)]
        inside.append(obj(f"Nook{i}Gem", id=f"inGem{i}", active=i < 2, pos=(xs[i], -9.5), pic=gem[i], size=(9, 9),
                          layer="Items", click=(10, 10) if take else None, scripts=take))
    reflection = [obj(f"Glint{i}", id=f"outGem{i}", active=i < 2, pos=(-18 + i * 12, 0), pic=gem[i], size=(6, 6),
                      order=3) for i in range(4)]
    return room("MouseHouse", "mouseHouse", POS["MouseHouse"], [
        background("bg_mousehouse"),
        obj("Nooks", id="nooks", scripts=[sc("MouseHole", inHoleGem=[f"inGem{i}" for i in range(4)],
                                             outHoleGem=[f"outGem{i}" for i in range(4)], topMirror="topMirror")],
            children=inside),
        obj("MousePerch", pos=(49, -14), children=[
            obj("Mouse", pos=(0, 0), pic="mouse", size=(14, 11), layer="Items", click=(14, 11),
                scripts=[sc("UpDown"), toggle(sound="squeak")])]),
        # Delighted with the "other" mouse, the mouse pays in a coin.
        obj("Hook", id="hook", pos=(-6, 36), pic="hook", size=(6, 6), click=(14, 10),
            scripts=[toggle(item="mirrorItem", dis=["mirrorItem"], en=["topMirror"], sound="squeak", coin=True)]),
        obj("HoardKey", id="hoardKey", active=False, pos=(5.5, -10), pic="key", size=(7, 7), layer="Items", click=(9, 9),
            scripts=[toggle(dis=["hoardKey"], en=["boathouseKeyItem"], inventory=True)]),
        obj("TopMirror", id="topMirror", active=False, pos=(-6, 29), pic="top_mirror", size=(48, 14), order=2,
            children=reflection),
    ], back="kitchen", cog=False, instant=True, music=INDOOR)


def study_room():
    # The shelf: five books; pushing one that sticks out pops its right-hand
    # neighbour out. Pushed flush, all five open the hidden compartment.
    colours = ["red", "green", "blue", "gold", "violet"]
    out_at_start = {1, 3}
    books = []
    # Leaving the shelf untidy puts its books back as they were.
    as_found_off = [f"bookIn{i}" for i in sorted(out_at_start)] + [f"bookOut{i}" for i in range(5) if i not in out_at_start]
    as_found_on = [f"bookOut{i}" for i in sorted(out_at_start)] + [f"bookIn{i}" for i in range(5) if i not in out_at_start]
    for i in range(5):
        x = -20 + i * 9
        pop_dis, pop_en = ([f"bookIn{i + 1}"], [f"bookOut{i + 1}"]) if i < 4 else ([], [])
        books.append(obj(f"Book{i + 1}Out", id=f"bookOut{i}", active=i in out_at_start, pos=(x, 6), pic=f"book_out_{colours[i]}",
                         size=(8.5, 22), order=2, click=(8.5, 22),
                         scripts=[toggle(dis=[f"bookOut{i}"] + pop_dis, en=[f"bookIn{i}"] + pop_en, sound="book")]))
        books.append(obj(f"Book{i + 1}In", id=f"bookIn{i}", active=i not in out_at_start, pos=(x, 6),
                         pic=f"book_in_{colours[i]}", size=(7, 20), order=1))
    return room("Study", "study", POS["Study"], [
        background("bg_study"),
        obj("Shelf", id="shelf", pos=(-30, 4), pic="bookshelf", size=(52, 40),
            scripts=[sc("Library", targetBooks=[f"bookIn{i}" for i in range(5)], inBooks=[f"bookIn{i}" for i in range(5)],
                        outBooks=[f"bookOut{i}" for i in range(5)], toDisable=["shelf", "studyNote"],
                        toEnable=["shelfDone", "niche", "noteDone"],
                        _riddleSolvedSound=snd("chime"), _bookInSound=snd("book"), _libraryDownSound=snd("shelf"))],
            children=books),
        # The tidy shelf as it stays: its puzzle switches itself off, so a
        # restored game does not play the finish again.
        obj("ShelfDone", id="shelfDone", active=False, pos=(-30, 4), pic="bookshelf", size=(52, 40),
            children=[obj(f"Book{i + 1}", pos=(-20 + i * 9, 6), pic=f"book_in_{c}", size=(7, 20), order=1)
                      for i, c in enumerate(["red", "green", "blue", "gold", "violet"])]),
        obj("Niche", id="niche", active=False, pos=(-30, -10), pic="shelf_niche", size=(30, 12), children=[
            # An oily rag wrapped round the desk drawer's key.
            obj("Rag", id="rag", pos=(0, 0), pic="rag", size=(8, 8), layer="Items", click=(10, 10),
                scripts=[toggle(dis=["rag"], en=["ragItem", "deskKeyItem"], inventory=True)], children=[
                    obj("Key", id="deskKey", pos=(3, -2), pic="key", size=(5, 5), layer="Items", order=1)])]),
        # Once the shelf is tidy the note has said all it had to say.
        obj("Note", id="studyNote", pos=(40, 20), pic="note", size=(8, 8), click=(9, 9),
            scripts=[toggle(dis=["menuButton"], en=["noteOpen"], sound="click")]),
        obj("NoteDone", id="noteDone", active=False, pos=(40, 20), pic="note", size=(8, 8)),
        obj("Desk", pos=(34, -12), pic="desk", size=(40, 20)),
        obj("BirdPerch", pos=(22, 4), children=[obj("Bird", pic="bird_toy", size=(6, 12), order=1, scripts=[sc("UpDown")])]),
        obj("Drawer", id="drawer", pos=(46, -8), pic="drawer_closed", size=(14, 5), order=1, click=(14, 5),
            scripts=[toggle(item="deskKeyItem", dis=["drawer", "deskKeyItem"], en=["drawerOpen"], sound="open", coin=True)]),
        obj("DrawerOpen", id="drawerOpen", active=False, pos=(46, -9), pic="drawer_open", size=(14, 7), order=1, children=[
            obj("Mirror", id="mirror", pos=(0, 3), pic="mirror", size=(7, 7), layer="Items", click=(7, 7),
                scripts=[toggle(dis=["mirror"], en=["mirrorItem"], inventory=True)])]),
        arrow("ToKitchen", "left", (-64, -4), "kitchen", sound="door", dis=as_found_off, en=as_found_on),
        obj("BoathouseDoor", id="boathouseDoor", pos=(63, -7), pic="door_locked", size=(12, 24), click=(12, 24),
            scripts=[toggle(item="boathouseKeyItem", dis=["boathouseDoor", "boathouseKeyItem"], en=["boathouseDoorOpen"],
                            sound="unlock")]),
        obj("BoathouseDoorOpen", id="boathouseDoorOpen", active=False, pos=(63, -7), pic="door_open", size=(12, 24),
            click=(12, 24), scripts=[move("boathouse", sound="door", dis=as_found_off, en=as_found_on)]),
    ], music=INDOOR)


def boathouse_room():
    return room("Boathouse", "boathouse", POS["Boathouse"], [
        background("bg_boathouse"),
        obj("Cubby", pos=(-28, 6), pic="cubby", size=(30, 30)),
        obj("Net", pos=(-28, 6), children=[
            # Bigger than the knot so that it peeks out, but tappable only where
            # the knot covers it until the knot is dragged away.
            obj("SeaHeart", id="seaHeart", pos=(0, 0), pic="sea_heart", size=(10, 10), order=1, click=(7, 7),
                scripts=[toggle(dis=["seaHeart"], en=["seaHeartItem"], inventory=True, coin=True)]),
            obj("RopeAcross", id="ropeH", pos=(0, 0), pic="rope_h", size=(44, 2.5), order=3, click=(44, 3.5)),
            obj("RopeDown", id="ropeV", pos=(0, 0), pic="rope_v", size=(2.5, 44), order=3, click=(3.5, 44)),
            obj("Knot", id="knot", pos=(0, 0), scripts=[sc("KnotRope", horizontal="ropeH", vertical="ropeV")], children=[
                obj("Grip", pic="knot", size=(7, 7), order=4, click=(8, 8), scripts=[sc("KnotRopePart")])]),
        ]),
        obj("Drum", pos=(16, -10), pic="drum", size=(16, 16), click=(16, 16),
            scripts=[sc("Drum", _drumSound=snd("drum"))]),
        obj("BuoyHook", pos=(8, 26), children=[obj("Buoy", pic="buoy", size=(8, 10), scripts=[sc("Floater", _height=2, _duration=2)])]),
        obj("Lantern", id="boathouseLantern", pos=(40, 28), pic="lantern_hanging", size=(6, 10),
            light={"intensity": 0.5, "color": "#ffd27a", "radius": 12},
            scripts=[sc("LightChanger", _light="boathouseLantern", _endIntensity=0.9, _duration=1.5)]),
        obj("CrabPot", pos=(-54, -12), pic="crabpot", size=(16, 14)),
        arrow("ToStudy", "left", (-64, -4), "study", sound="door"),
        obj("ToCoveFirst", id="toCoveFirst", pos=(64, -4), pic="arrow_right", size=(10, 10), layer="Foreground",
            click=(11, 11), scripts=[move("cove", dis=["toCoveFirst"], en=["toCove", "heron"])]),
        obj("ToCove", id="toCove", active=False, pos=(64, -4), pic="arrow_right", size=(10, 10), layer="Foreground",
            click=(11, 11), scripts=[move("cove")]),
    ], back="study", music=INDOOR)


def cloud(name, pic="cloud"):
    return obj(name, pic=pic, size=(24, 12), layer="Background", order=1, scripts=[sc("Cloud")])


def cove_room():
    return room("Cove", "cove", POS["Cove"], [
        background("bg_cove"),
        cloud("CloudA"), cloud("CloudB"),
        obj("HeronSky", pos=(40, 22), children=[
            obj("Heron", id="heron", active=False, pic="heron", size=(16, 12), layer="Foreground", scripts=[sc("Dragon")])]),
        obj("Wreck", pos=(-40, -8), children=[obj("Hull", pic="wreck", size=(36, 15), scripts=[sc("UpDown")])]),
        obj("Driftwood", id="driftwood", pos=(-12, -21), pic="driftwood", size=(18, 7), click=(18, 8),
            scripts=[toggle(dis=["driftwood"], en=["driftwoodItem"], inventory=True, coin=True)]),
        obj("Shell", id="shell", pos=(22, -21), pic="shell", size=(9, 7), click=(10, 8), scripts=[toggle(sound="click")]),
        obj("Ladder", pos=(48, -10), pic="ladder", size=(8, 16), click=(10, 18),
            scripts=[move("underwater", dis=["noAir"], en=["noAir"], sound="splash")]),
        obj("Cave", id="cave", pos=(62, -6), pic="cave_dark", size=(16, 26), click=(16, 26),
            scripts=[toggle(item="litTorchItem", dis=["cave"], en=["caveLit"], sound="flame")]),
        obj("CaveLit", id="caveLit", active=False, pos=(62, -6), pic="cave_lit", size=(16, 26), click=(16, 26),
            light={"intensity": 0.8, "color": "#ffb060", "radius": 14}, scripts=[move("cliff")]),
        arrow("ToBoathouse", "left", (-64, -4), "boathouse"),
    ], back="boathouse", music=OUTDOOR)


def underwater_room():
    fish = frames(["fish_1", "fish_2", "fish_3", "fish_2"], fps=6, random_start=True)
    return room("Underwater", "underwater", POS["Underwater"], [
        background("bg_underwater"),
        obj("FishA", pos=(-30, 18), pic="fish_1", size=(12, 7), scripts=[fish, sc("Floater", _height=4, _duration=3)]),
        obj("FishB", pos=(36, 28), pic="fish_1", size=(9, 5), scripts=[copy.deepcopy(fish), sc("Floater", _height=-3)]),
        obj("Weed", pos=(-56, -8), pic="seaweed", size=(7, 24), scripts=[sc("Shaking", _duration=2)]),
        obj("Bubbles", pos=(12, 0), pic="bubbles", size=(6, 10), scripts=[sc("Floater", _height=-6, _duration=1.5)]),
        # Shown its heart, the clam opens and gives up its sapphire, which
        # flies from where it lay straight into the bar.
        obj("Clam", id="clam", pos=(0, -14), pic="clam_closed", size=(26, 15), click=(26, 15),
            scripts=[toggle(item="seaHeartItem", dis=["clam"], en=["clamOpen", "sapphireItem"], sound="open", coin=True)],
            children=[obj("Sapphire", id="sapphire", active=False, pos=(0, 1), pic="gem_sapphire", size=(7, 7))]),
        obj("ClamOpen", id="clamOpen", active=False, pos=(0, -12), pic="clam_open", size=(26, 21)),
        obj("Boot", pos=(40, -15), pic="boot", size=(10, 12), click=(10, 12), scripts=[toggle(sound="click")]),
        obj("Surface", pos=(0, 32), pic="arrow_up", size=(10, 10), layer="Foreground", click=(11, 11),
            scripts=[move("cove", dis=["noAir"], sound="gasp")]),
    ], music=DEEP)


def cliff_room():
    gems = [("Ruby", "rubyItem", 4.8), ("Emerald", "emeraldItem", -1.4), ("Sapphire", "sapphireItem", -7.6)]
    return room("Cliff", "cliff", POS["Cliff"], [
        background("bg_cliff"),
        cloud("CloudA"), cloud("CloudB"),
        obj("SunPerch", pos=(-40, 26), children=[obj("Sun", pic="sun_emblem", size=(10, 10), order=1, scripts=[sc("SunStone")])]),
        obj("Stone", pos=(-40, -6), pic="standing_stone", size=(22, 33)),
        obj("Sockets", pos=(-40, -6), children=[
            obj(f"Glow{i}", pos=(0, y), pic="socket_glow", size=(6, 6), order=1, color=[1, 1, 1, 0.3],
                scripts=[sc("ToggleObjectsOnColorChange", _toColor=[1, 1, 1, 1], _timeToChange=1.2, _isLoop=True)])
            for i, (_, _, y) in enumerate(gems)] + [
            obj(f"Stone{g}", id=f"stone{g}", active=False, pos=(0, y), pic=f"gem_{g.lower()}", size=(5, 5), order=2)
            for g, _, y in gems] + [
            obj("Face", id="stoneFace", pos=(0, -1.4), click=(20, 30),
                scripts=[sc("RainbowStone", itemStoneGems=[{"ItemGem": it, "StoneGem": f"stone{g}"} for g, it, _ in gems],
                            rainbowBridge="rainbowBridge", _rainbowSound=snd("rainbow"))])]),
        # The stone shows the bridge; its colours come in once, holding the
        # camera, and the tint then switches itself off so that a restored
        # game shows the finished bridge without playing it again.
        obj("RainbowBridge", id="rainbowBridge", active=False, pos=(24, -8), children=[
            obj("Tint", id="bridgeTint", pic="rainbow_bridge", size=(52, 26), color=[1, 1, 1, 0], order=1,
                scripts=[sc("ToggleObjectsOnColorChange", _toColor=[1, 1, 1, 1], _timeToChange=2, blockCamera=True,
                            toDisable=["bridgeTint"], toEnable=["bridgeColours", "bridgeWalk"],
                            _soundAtStart=snd("sparkle"), _soundAtEnd=snd("chime"))]),
            obj("Colours", id="bridgeColours", active="ToggleObjectsOnColorChange" not in KINDS, pic="rainbow_bridge",
                size=(52, 26), order=1),
            # The way across (at once while the colour change is not there to
            # finish it).
            # Over the arch's crown, where its bands are drawn.
            obj("BridgeWalk", id="bridgeWalk", active="ToggleObjectsOnColorChange" not in KINDS, pos=(0, -3),
                click=(44, 12), scripts=[move("lighthouse", sound="chime")])]),
        # A bird has nested in the stone's sockets; lifted onto the cliff's
        # edge, it leaves a coin behind. Until then it takes every tap on the stone.
        obj("Nest", id="nest", pos=(-40, -2), pic="nest", size=(14, 9), order=3,
            parts={"clickArea": {"size": [22, 32], "offset": [0, -4]}},
            scripts=[toggle(dis=["nest"], en=["nestAside"], sound="click", coin=True)]),
        obj("NestAside", id="nestAside", active=False, pos=(52, -14), pic="nest", size=(14, 9)),
        arrow("ToCove", "left", (-64, -4), "cove"),
    ], back="cove", music=OUTDOOR)


def lighthouse_room():
    return room("Lighthouse", "lighthouse", POS["Lighthouse"], [
        background("bg_lighthouse"),
        cloud("Cloud"),
        obj("GullPerch", pos=(52, 22), children=[obj("Gull", pic="gull", size=(10, 6), scripts=[sc("Floater", _height=3, _duration=2)])]),
        obj("IronDoor", id="ironDoor", pos=(0, -2), pic="iron_door", size=(24, 42)),
        obj("IronDoorOpen", id="ironDoorOpen", active=False, pos=(0, -2), pic="iron_door_open", size=(24, 42), click=(24, 42),
            scripts=[move("stairwell", sound="door")]),
        obj("PanelSmall", id="panelSmall", pos=(20, 0), pic="panel_small", size=(9, 9), click=(10, 10),
            scripts=[move("panel", instant=True, sound="click")]),
        # Two loose bricks cover the door's panel; a coin lies behind them.
        obj("Brick", id="brick", pos=(20, 0), pic="bricks", size=(11, 11), order=2, click=(11, 11),
            scripts=[toggle(dis=["brick"], en=["bricksDown"], sound="click", coin=True)]),
        obj("BricksDown", id="bricksDown", active=False, pos=(28, -17), pic="brick", size=(10, 5)),
        arrow("ToCliff", "left", (-64, -4), "cliff", sound="chime"),
    ], back="cliff", music=OUTDOOR)


def panel_room():
    # Five lamps; a button flips its own lamp and the lamps beside it.
    lamps_on, lamps_off = [f"lampOn{i}" for i in range(5)], [f"lampOff{i}" for i in range(5)]
    lamps = []
    for i in range(5):
        flips = [f"lamp{j}" for j in (i - 1, i, i + 1) if 0 <= j < 5]
        lamps.append(obj(f"Lamp{i + 1}", id=f"lamp{i}", pos=(-40 + i * 20, 4), click=(16, 16),
                         scripts=[sc("TabletButton", toggles=flips, _clickSound=snd("lamp"))], children=[
                             obj("Off", id=f"lampOff{i}", pic="lamp_off", size=(15, 15)),
                             obj("On", id=f"lampOn{i}", active=False, pic="lamp_on_1", size=(15, 15),
                                 scripts=[frames(["lamp_on_1", "lamp_on_2", "lamp_on_3", "lamp_on_2"], fps=8,
                                                 enabled=False)])]))
    return room("Panel", "panel", POS["Panel"], [
        background("bg_panel"),
        obj("Tablet", id="tablet", scripts=[sc("TabletMiniGame", OnButtons=[f"lampOn{i}" for i in range(5)],
                                               toDisable=["ironDoor", "panelSmall"], toEnable=["ironDoorOpen"],
                                               targetRoom="lighthouse", resetButton="resetButton", sound=snd("door"))],
            children=lamps + [
                obj("Reset", id="resetButton", pos=(0, -18), pic="reset_button", size=(10, 10), click=(11, 11),
                    scripts=[toggle(dis=lamps_on, en=lamps_off, sound="click")])]),
        obj("ToLighthouse", pos=(56, -18), pic="arrow_down", size=(10, 10), layer="Foreground", click=(11, 11),
            scripts=[move("lighthouse", dis=lamps_on, en=lamps_off, instant=True, sound="click")]),
    ], music=OUTDOOR)


def stairwell_room():
    drips = [(-28, -10, 0), (-6, 2, 3), (16, 10, 0), (30, 22, -3), (-40, 12, 0)]
    water = [obj("Water", pos=(x, y), pic="drip", size=(4, 6), order=2, contact=(3.5, 5),
                 scripts=[sc("Floater", _height=h, _duration=1.6)] if h else [])
             for x, y, h in drips]
    water.append(obj("Water", pos=(8, -20), pic="puddle", size=(20, 5), order=1, contact=(18, 3)))
    return room("Stairwell", "stairwell", POS["Stairwell"], [
        background("bg_stairwell"),
        obj("Bracket", id="bracket", pos=(-52, -14), pic="bracket", size=(6, 8), click=(10, 12),
            scripts=[toggle(item="litTorchItem", dis=["litTorchItem", "bracket"], en=["torch", "lighter", "dragHand"],
                            sound="flame")]),
        obj("Drips", children=water),
        obj("Final", id="final", pos=(52, 26), pic="wick_1", size=(12, 12), order=2, contact=(8, 8),
            scripts=[frames(["wick_1", "wick_2", "wick_3", "wick_4"], fps=8, one_time=True, enabled=False)]),
        obj("Torch", id="torch", active=False, pos=(-52, -12), pic="torch_lit", size=(8, 10), layer="Items", click=(10, 12),
            scripts=[sc("Torch", toDisable=["galleryLampCold", "torch", "dragHand"], toEnable=["galleryLampLit", "beam", "ship", "bellRope", "toGallery"],
                        returnTarget="gallery", sound=snd("bell"), finalFrameAnimator="final", smoke="smoke",
                        _dragHandIcon="dragHand", _smokeDeadSound=snd("fizz"), _turretLitSound=snd("flame"))],
            children=[obj("Flame", pos=(2, 4), contact=(3, 3), scripts=[sc("TorchHitCollider", _torch="torch")])]),
        obj("Smoke", id="smoke", active=False, pos=(-52, -12), pic="smoke_1", size=(10, 10), layer="Effects",
            scripts=[frames(["smoke_1", "smoke_2", "smoke_3", "smoke_4"], fps=10, one_time=True),
                     sc("ToggleObjectsOnAnimationEnd", toDisable=["smoke"])]),
        obj("DragHand", id="dragHand", active=False, pos=(-44, -18), pic="drag_hand", size=(8, 8), layer="Effects"),
        obj("Darkness", id="darkness", pos=(0, 0), pic="darkness", size=(150, 90), color=[1, 1, 1, 0.8], layer="Foreground", order=9),
        obj("Lighter", id="lighter", active=False, scripts=[sc("RoomLighter", toLight="darkness")]),
        obj("ToGallery", id="toGallery", active=False, pos=(36, 34), pic="arrow_up", size=(10, 10), layer="Foreground",
            order=10, click=(11, 11), scripts=[move("gallery")]),
        # The way back down is the HUD's back button (the room hides the cog).
    ], back="lighthouse", cog=False, music=INDOOR)


def gallery_room():
    return room("Gallery", "gallery", POS["Gallery"], [
        background("bg_gallery"),
        cloud("Cloud"),
        obj("Ship", id="ship", active=False, pos=(40, 2), pic="ship", size=(24, 14), scripts=[sc("Floater", _height=1.5, _duration=2.5)]),
        obj("LampColdPlace", children=[obj("GreatLamp", id="galleryLampCold", pos=(-24, 2), pic="great_lamp_cold", size=(30, 30))]),
        obj("GreatLampLit", id="galleryLampLit", active=False, pos=(-24, 2), pic="great_lamp_lit", size=(30, 30),
            light={"intensity": 1, "color": "#fff2c4", "radius": 40},
            scripts=[sc("LightChanger", _light="galleryLampLit", _endIntensity=1.8, _duration=1.2, _ease="InOutSine")]),
        obj("Beam", id="beam", active=False, pos=(16, 6), pic="beam", size=(56, 18), layer="Foreground", color=[1, 1, 1, 0.4],
            scripts=[sc("ToggleObjectsOnColorChange", _toColor=[1, 1, 1, 1], _timeToChange=1.2, _isLoop=True)]),
        obj("Bell", pos=(52, 18), pic="bell_big", size=(12, 14)),
        obj("BellRope", id="bellRope", active=False, pos=(52, 18), click=(14, 16),
            scripts=[move("ending", en=["endCaption"], sound="bell")]),
        # A gull sits on the bell and takes every tap on it; shooed, it
        # leaves a coin and flies off.
        obj("GullPerch", id="gullPerch", pos=(52, 27), children=[
            obj("Gull", pic="gull", size=(10, 6), parts={"clickArea": {"size": [14, 21], "offset": [0, -6.5]}},
                order=3, scripts=[sc("Floater", _height=1), toggle(dis=["gullPerch"], sound="squeak", coin=True)])]),
        obj("ToStairwell", pos=(0, -20), pic="arrow_down", size=(10, 10), layer="Foreground", click=(11, 11),
            scripts=[move("stairwell")]),
    ], back="stairwell", music=OUTDOOR)


def ending_room():
    slots = [obj(f"Coin{i + 1}", id=f"slot{i}", pos=(-31.5 + i * 7, 2), pic="coin_slot", size=(6, 6), order=2) for i in range(10)]
    return room("Ending", "ending", POS["Ending"], [
        background("bg_ending"),
        obj("EndMusic", id="endMusic", audio={"clip": snd("end_music"), "volume": 0, "loop": True, "playOnStart": True}),
        cloud("Cloud"),
        obj("GullPerch", pos=(40, 30), children=[obj("Gull", pic="gull", size=(10, 6), scripts=[sc("Floater", _height=3)])]),
        obj("FinishInsurance", id="finishInsurance", active=False),
        obj("Epilogue", id="epilogue", active=False),
        # The title lies on a plate of its own, over the drifting clouds; the
        # plate fades in as the title does (which starts 3 s in, over 1 s).
        obj("Caption", id="endCaption", active=False, pos=(0, 33),
            text=label("Homeward bound", 8, [1, 1, 1, 0], "Foreground", 5), children=[
                obj("Plate", pic="bar", size=(72, 11), layer="Foreground", order=4, color=[1, 1, 1, 0],
                    scripts=[sc("ToggleObjectsOnColorChange", _toColor=[1, 1, 1, 1], _timeToChange=4, _ease="InQuart")])],
            scripts=[sc("End", musics=["gameMusic", "seaMusic"], musicsToEnables=["endMusic"], scoreBoard="scoreBoard",
                        _scoreBoardFinishInsurance="finishInsurance"),
                     sc("SortingLayerExposer", SortingLayerName="Foreground", SortingOrder=5)]),
        obj("ScoreBoard", id="scoreBoard", pos=(0, -70), pic="score_board", size=(76, 32), layer="Foreground", order=1,
            scripts=[sc("ScoreBoard", coins=[f"slot{i}" for i in range(10)], CoinYellow="pictures/coin_yellow.svg",
                        CoinRed="pictures/coin_red.svg", yellowCoinSound=snd("coin_yellow"), redCoinSound=snd("coin_red"),
                        scoreTxt="scoreText", _scoreBoardFinishInsurance="finishInsurance")],
            children=[obj("Slots", children=[dict(s, parts=dict(s["parts"], sprite=dict(s["parts"]["sprite"], layer="Foreground")))
                                             for s in slots]),
                      obj("Score", id="scoreText", pos=(0, -8), text=label("Score: 0/50", 4.5, "#fff6e0", "Foreground", 3))]),
        obj("Buttons", pos=(0, -14), children=[
            obj("ShareScore", pos=(-30, 0), pic="share_score", size=(9, 9), click=(10, 10), layer="Foreground",
                scripts=[sc("ShareScoreButton", _lakeLadyHandToHide="pointingHand", _HookToHide="tapHint",
                            _HoleCoverToShow="banner", _LogoToShow="logoStamp")]),
            obj("Share", pos=(-18, 0), pic="share", size=(9, 9), click=(10, 10), layer="Foreground",
                scripts=[sc("ShareBtn", SpriteToShare="pictures/share_card.svg")]),
            obj("RateUs", pos=(18, 0), pic="star", size=(9, 9), click=(10, 10), layer="Foreground", scripts=[sc("RateUsBtn")]),
            obj("StayInTouch", pos=(30, 0), pic="envelope", size=(9, 9), click=(10, 10), layer="Foreground",
                scripts=[sc("StayInTouchButton")]),
            obj("Love", pos=(42, 0), pic="heart", size=(9, 9), click=(10, 10), layer="Foreground", scripts=[sc("GoToLoveScene")]),
        ]),
        obj("PointingHand", id="pointingHand", pos=(-30, -22), pic="hand", size=(7, 7), layer="Foreground"),
        obj("TapHint", id="tapHint", pos=(-6, -22), text=label("Share your escape!", 3, "#3b2a1e", "Foreground")),
        obj("Banner", id="banner", active=False, pos=(0, -14), pic="banner", size=(96, 20), layer="Foreground", order=8,
            children=[obj("Words", text=label("I escaped from Vostrel!", 5, "#fff6e0", "Foreground", 9))]),
        # Below the cog, clear of the HUD and the title.
        obj("LogoStamp", id="logoStamp", active=False, pos=(-58, 15), pic="logo", size=(18, 18), layer="Foreground", order=8),
        obj("Bottle", id="bottle", pos=(60, -4), click=(10, 10),
            scripts=[sc("EndGameShare", _0sharesEnable=["bottle0", "frameEmpty"], _1sharesEnable=["bottle1", "frameEmpty"],
                        _2sharesEnable=["bottle2", "frameEmpty"], _3sharesEnable=["secretMap", "portrait"],
                        SpriteToShare="pictures/bottle_0.svg")],
            children=[obj("Sealed", id="bottle0", pic="bottle_0", size=(9, 9), scripts=[sc("Floater", _height=1)]),
                      obj("Loose", id="bottle1", active=False, pic="bottle_1", size=(9, 9), scripts=[sc("Floater", _height=1)]),
                      obj("Open", id="bottle2", active=False, pic="bottle_2", size=(9, 9), scripts=[sc("Floater", _height=1)]),
                      obj("Map", id="secretMap", active=False, pos=(-6, 10), pic="secret_map", size=(20, 15), layer="Foreground",
                          children=[obj("Words", pos=(0, -10), text=label("Ilse's secret: the cove hides a second wreck.", 2.4,
                                                                          "#3b2a1e", "Foreground", 2, 30))])]),
    ], music=(0.0, 0.0))


STAGES = [
    ("Cabin", "doorOpen", True, [
        "The chest by the bed rattled all night. Perhaps it isn't locked at all.",
        "Open the chest and take the brass key inside.",
        "Tap the key in your bar to hold it, then tap the door."]),
    ("Kettle", "studyDoorOpen", True, [
        "The study door is locked, and its key is frozen to the kitchen window's sill.",
        "A steaming kettle on the stove would thaw the window.",
        "Put the kettle on the stove. When the steam has thawed the window, take the key and open the study door."]),
    ("Shelf", "niche", True, [
        "Ilse's note says a tidy shelf keeps her secrets.",
        "Push a book that sticks out: it pops its right-hand neighbour out.",
        "Work from left to right, always pushing the leftmost book that sticks out, until all five are flush."]),
    ("Mirror", "boathouseDoorOpen", True, [
        "The oily rag from behind the shelf is wrapped round a little key: it opens the desk drawer.",
        "The mouse in the kitchen's skirting board keeps the boathouse key under its gems.",
        "Hang the drawer's mirror on the hook in the mouse house: the mouse brings its hoard to the front. Take the gems, then the key, and open the study's boathouse door."]),
    ("Net", "seaHeart", False, [
        "Something pink glows behind the knotted ropes in the boathouse.",
        "The ropes are tied in the middle. Drag the knot, not the ropes.",
        "Drag the knot up and to the side: the ropes follow it and free the cubby. Tap the sea heart."]),
    ("Clam", "clamOpen", True, [
        "Divers on Vostrel carry a sea heart. Without one, you soon run out of air.",
        "Climb down the ladder in the cove with the sea heart in your bar.",
        "Hold the sea heart and tap the giant clam: it opens for its heart and gives up its sapphire."]),
    ("Cave", "caveLit", True, [
        "The way to the cliff runs through a sea cave, black as pitch.",
        "Hold the driftwood and tap the oily rag in your bar to make a torch; light it in the kitchen stove's fire.",
        "Hold the burning torch and tap the cave's mouth in the cove."]),
    ("Rainbow", "bridgeWalk", True, [
        "A bird has nested in the standing stone's sockets. Lift the nest away.",
        "Red, green and blue: the mouse had two gems, the clam the third.",
        "Hold each gem and tap the stone. With all three set, a rainbow bridges the gorge."]),
    ("Panel", "ironDoorOpen", True, [
        "The lighthouse door is locked by a small panel behind two loose bricks.",
        "Each button flips its own lamp and the lamps beside it. The steamed kitchen window shows a pattern.",
        "With all lamps off (the red button), press the first and the fourth button."]),
    ("Beacon", "galleryLampLit", True, [
        "The great lamp needs a flame, carried up the dark stairs.",
        "Put the burning torch in the bracket at the foot of the stairs.",
        "Then drag it up to the wick without letting go and without touching a drip."]),
    ("Boat", "endCaption", True, [
        "The mail boat has seen the light and waits below.",
        "A gull sits on the bell. Shoo it off, then ring the bell to tell the boat you are coming."]),
    ("Home", "epilogue", True, [
        "You are on your way home. The score counts the coins you found and the coins you spent.",
        "Share your escape, and tap the bottle in the water: it changes as friends follow your link."]),
]


def hints_room():
    return room("Hints", "hints", POS["Hints"], [
        background("bg_hints"),
        obj("Logbook", scripts=[sc("HintsSystem", hintStages=[
            {"Name": n, "Hints": h, "CompleteConditions": {"Object": o, "IsActive": a}} for n, o, a, h in STAGES],
            hintsTxt="hintsText", availableCoinsTxt="availableCoins", foundCoinsTxt="foundCoins",
            buyHintTxt="buyHintText", buyHintBtn="buyHint", totalCoinsInGame=10)]),
        obj("Title", pos=(-27, 30), text=label("Keeper's logbook", 4.5, "#3b2a1e")),
        obj("HintsText", id="hintsText", pos=(-27, 2), text=label("", 2.6, "#3b2a1e", wrap=50, align="Left")),
        obj("CoinIcon", pos=(20, 24), pic="coin", size=(7, 7)),
        obj("AvailableCoins", id="availableCoins", pos=(30, 24), text=label("0", 5, "#3b2a1e")),
        # A dark plate, so that the yellow counts read on the page.
        obj("FoundPlate", pos=(36, 12), pic="bar", size=(42, 6)),
        obj("FoundCoins", id="foundCoins", pos=(36, 12), text=label("", 3, "#fff6e0")),
        obj("BuyHintText", id="buyHintText", pos=(36, -6), text=label("", 3.5, "#3b2a1e")),
        obj("BuyHint", id="buyHint", pos=(36, -18), pic="buy_up", size=(24, 9), click=(24, 9),
            scripts=[sc("BuyHintBtn", upSprite="pictures/buy_up.svg", downSprite="pictures/buy_down.svg",
                        hintBuySound=snd("hint_buy"))]),
    ], cog=False, music=(0.3, 0.0))


LETTER = ("Dear guest,\nthe storm threw your boat on our rocks. The mail boat passes at dawn, "
          "but it will not come in unless the lighthouse shines, and the great lamp has been cold "
          "since my knees gave up the stairs.\nLight it, and you will be home by breakfast. "
          "The house is yours.\n- Ilse, keeper of Vostrel")
NOTE = "A tidy shelf keeps\nthe keeper's secrets."


def reading(name, id, pic, size, pos, words, font, wrap, align, exposer=False):
    # Something read up close: it lies over the whole view, HUD and all, on a
    # dimmed room, so a tap anywhere puts it down and nothing else can be
    # tapped meanwhile. The menu button goes while it is open, and with it the
    # back key's way out of the room: the page is put down where it was read.
    u = UI
    text = label(words, font * u, "#3b2a1e", "UI", 42, wrap * u, align)
    return obj(name, id=id, active=False, pic="dialog_shade", color=[0.08, 0.05, 0.1, 0.55], size=(600 * u, 600 * u),
               layer="UI", order=40, click=(600 * u, 600 * u),
               scripts=[toggle(dis=[id], en=["menuButton"], sound="click")], children=[
                   obj("Page", pos=(pos[0] * u, pos[1] * u), pic=pic, size=(size[0] * u, size[1] * u), layer="UI", order=41,
                       children=[obj("Words", text=text,
                                     scripts=[sc("SortingLayerExposer", SortingLayerName="UI", SortingOrder=42)] if exposer else [])])])


def readings():
    return [reading("LetterOpen", "letterOpen", "letter_open", (80, 56), (0, 2), LETTER, 2.6, 70, "Left", exposer=True),
            reading("NoteOpen", "noteOpen", "panel", (48, 32), (0, 6), NOTE, 4, 44, "Center")]


def items_bar():
    # The bar's first child is never an item: it holds the bar's picture (so
    # the bar hides whole in the logbook) and the new-item ring, at the bar's
    # own origin so that the ring's place is the slot's.
    bar = [obj("Back", children=[
        obj("BarBackground", pos=(50 * UI, 0), pic="bar", size=(110 * UI, 13 * UI), layer="UI"),
        obj("NewItemEffect", id="newItemEffect", active=False, pic="new_item_1", size=(UI * 13, UI * 13), layer="UI", order=1,
            scripts=[frames(["new_item_1", "new_item_2", "new_item_3"], fps=8, one_time=True),
                     sc("ToggleObjectsOnAnimationEnd", toDisable=["newItemEffect"])])]),
        item("KeyItem", "keyItem", "key", "key"),
        item("KettleItem", "kettleItem", "kettle", "kettle"),
        item("StudyKeyItem", "studyKeyItem", "key", "studyKey"),
        item("DeskKeyItem", "deskKeyItem", "key", "deskKey"),
        item("BoathouseKeyItem", "boathouseKeyItem", "key", "hoardKey"),
        item("MirrorItem", "mirrorItem", "mirror", "mirror"),
        item("RubyItem", "rubyItem", "gem_ruby", "inGem3"),
        item("EmeraldItem", "emeraldItem", "gem_emerald", "inGem2"),
        item("RagItem", "ragItem", "rag", "rag", mix="driftwoodItem", result="torchItem"),
        item("DriftwoodItem", "driftwoodItem", "stick", "driftwood", mix="ragItem", result="torchItem"),
        item("TorchItem", "torchItem", "torch_item"),
        item("LitTorchItem", "litTorchItem", "torch_lit"),
        item("SeaHeartItem", "seaHeartItem", "sea_heart", "seaHeart"),
        item("SapphireItem", "sapphireItem", "gem_sapphire", "sapphire"),
    ]
    return bar


def corner(name, x, y):
    """Holds a HUD control at (x, y) from a corner of the screen (y up),
    inside the edges a phone covers; (x, y) is where the 144 x 81 view puts it."""
    return sc("ScreenAnchor", corner=name, offset=[x, y])


def game_scene(kinds):
    awaking = "Awaking" in kinds
    rooms = [start_room(awaking), kitchen_room(), mouse_house_room(), study_room(), boathouse_room(), cove_room(),
             underwater_room(), cliff_room(), lighthouse_room(), panel_room(), stairwell_room(), gallery_room(),
             ending_room(), hints_room()]
    u = UI
    start_clicks = ["letter", "chest", "door"]
    # With the screen fit the HUD measures in world units, as tall as the
    # view; without it, it keeps its whole reference screen.
    ui_layer = {"matchWidthOrHeight": 1} if "CanvasCameraScaler" in KINDS else {
        "matchWidthOrHeight": 0.5, "keepWhole": [1280, 720]}
    hud = obj("HUD", id="hud", parts={"uiLayer": ui_layer}, scripts=[sc("CanvasCameraScaler")], children=[
        obj("MenuButton", id="menuButton", pos=(-64 * u, 33 * u), pic="cog", size=(9 * u, 9 * u), layer="UI", click=(9 * u, 9 * u),
            scripts=[sc("ReturnToMenu"), corner("TopLeft", 8, -7.5)]),
        obj("BackButton", pos=(-64 * u, 33 * u), pic="back", size=(9 * u, 9 * u), layer="UI", click=(9 * u, 9 * u),
            scripts=[sc("BackButton", hintsRoom="hints"), corner("TopLeft", 8, -7.5)]),
        obj("Hourglass", pic="hourglass", size=(8 * u, 10 * u), layer="UI", order=20, scripts=[sc("Hourglass")]),
        obj("Selection", id="selection", active=False, pic="slot", size=(10.5 * u, 10.5 * u), layer="UI", order=1),
        obj("SelectedItemText", id="selectedText", pos=(-17 * u, -24 * u), text=label("", 3.2 * u, layer="UI"),
            scripts=[corner("BottomLeft", 55, 16.5)]),
        obj("InventoryBar", id="bar", pos=(-67 * u, -33 * u),
            # Placed first, so that the selection's highlight follows the bar within the frame.
            scripts=[corner("BottomLeft", 5, 7.5),
                     sc("Items", offset=10 * u, selectionBackground="selection", newItemEffect="newItemEffect",
                        selectedItemText="selectedText", FlyingItem="flying")],
            children=items_bar()),
        obj("Eyes", needs=["Awaking"], scripts=[sc("Awaking", top="topLid", bottom="bottomLid", toEnable=start_clicks)], children=[
            obj("TopLid", id="topLid", pos=(0, 130 * u), children=[
                obj("Shade", pos=(0, -66 * u), pic="lid", size=(420 * u, 132 * u), layer="UI", order=30)]),
            obj("BottomLid", id="bottomLid", pos=(0, -130 * u), children=[
                obj("Shade", pos=(0, 66 * u), pic="lid", size=(420 * u, 132 * u), layer="UI", order=30)])]),
    ] + readings())
    objects = [
        obj("CameraRig", id="rig", pos=(-0.1, 0.1), scripts=[sc("CameraManager", MoveSpeed=200)],
            children=[obj("Camera", id="camera", parts={"camera": {"orthographicSize": 40.5}})]),
        obj("Follower", pos=(-0.1, 0.1), scripts=[sc("FollowCamera", camera="rig")], children=[
            obj("HintButton", id="hintButton", pos=(62, 30), pic="hint_button", size=(12, 12), layer="UI", order=5,
                click=(12, 12), scripts=[sc("HintButton", hintsRoom="hints"), corner("TopRight", -10, -10.5)], children=[
                    # Under water without the sea heart the player runs out of air. It
                    # lives under the hint button so that a visit to the logbook, which
                    # hides the button, pauses the count and starts it afresh on return.
                    obj("NoAir", id="noAir", active=False,
                        scripts=[sc("NoAir", underWaterHeart="seaHeartItem", airTime=8, returnTo="cove",
                                    _outOfWaterSound=snd("gasp"))])])]),
        obj("Saver", scripts=[sc("StateSaver"), sc("Consts")]),
        obj("Sound", scripts=[sc("SoundManager")]),
        obj("Pointer", scripts=[sc("CursorManager", cursorTexture="pictures/pointer.svg", hotSpotCustom=[8, 6]),
                                sc("MouseManager", tapWave="TapWave", _camera="camera")]),
        obj("GameMusic", id="gameMusic", audio={"clip": snd("game_music"), "volume": 0.5, "loop": True, "playOnStart": True}),
        obj("SeaMusic", id="seaMusic", audio={"clip": snd("sea_music"), "volume": 0, "loop": True, "playOnStart": True}),
        obj("Rooms", children=rooms),
        obj("FlyingItem", id="flying", active=False, size=(8, 8), layer="Effects", order=10),
        hud,
    ]
    return {"objects": objects}


def menu_scene():
    # The menu's controls sit in a layer measured in world units that keeps
    # 112 x 81 of them whole on every screen; the fade to black lies above.
    ui = [
        obj("Title", pos=(0, 24), text=label("Vostrel", 13, "#f3c36b")),
        obj("Subtitle", pos=(0, 15), text=label("Light the lamp. Catch the boat.", 3.2, "#fff6e0")),
        obj("Buttons", pos=(0, 0), children=[
            obj("StartBtn", pos=(0, 6), pic="button", size=(44, 9.5), text=label("New Game", 5, "#fff6e0", order=1),
                click=(44, 9.5), scripts=[sc("StartBtn", black="black", music="music")]),
            # Drawn at 0.4: the confirmation's click area (130 x 9 of its own
            # units) then stays the width of the buttons.
            obj("ResetBtn", pos=(0, -7), scale=(0.4, 0.4, 1), text=label("Reset", 11.25, "#fff6e0"), click=(75, 17.5),
                scripts=[sc("ResetBtn")]),
            obj("ExitBtn", pos=(0, -17), text=label("Exit", 4.5, "#fff6e0"), click=(30, 7), scripts=[sc("ExitBtn")]),
        ]),
        obj("Outreach", pos=(0, -31), children=[
            obj("RateUs", id="rateUs", active=False, pos=(-27, 0), pic="star", size=(8, 8), click=(8, 8), scripts=[sc("RateUsBtn")]),
            obj("Facebook", pos=(-9, 0), pic="people", size=(8, 8), click=(8, 8), scripts=[sc("FollowOnFacebook")]),
            obj("Twitter", pos=(9, 0), pic="bubble", size=(8, 8), click=(8, 8), scripts=[sc("FollowOnTwitterButton")]),
            obj("StayInTouch", pos=(27, 0), pic="envelope", size=(8, 8), click=(8, 8), scripts=[sc("StayInTouchButton")]),
            obj("StoreEdition", scripts=[sc("IfNotSteam", ToActivate="rateUs")]),
            obj("DesktopEdition", scripts=[sc("IfSteam", DisactivateSelf=False)]),
        ]),
        obj("Notifications", pos=(48, 32), pic="bell", size=(8, 8), click=(8, 8),
            scripts=[sc("GetNotifications", Sound=snd("notify"))]),
        obj("Share", pos=(-36, 32), pic="share", size=(8, 8), click=(8, 8),
            scripts=[sc("ShareBtn", SpriteToShare="pictures/share_card.svg")]),
        obj("Love", pos=(-48, 32), pic="heart", size=(8, 8), click=(8, 8), scripts=[sc("GoToLoveScene")]),
    ]
    return {"objects": [
        obj("Camera", parts={"camera": {"orthographicSize": 40.5}}),
        obj("Sound", scripts=[sc("SoundManager")]),
        obj("Music", id="music", audio={"clip": snd("menu_music"), "volume": 0.7, "loop": True, "playOnStart": True}),
        obj("Background", pic="menu_background", size=(144, 256), layer="Background"),
        obj("Ui", parts={"uiLayer": {"matchWidthOrHeight": 1, "referenceScreen": [1, 81], "keepWhole": [112, 81]}},
            children=ui),
        obj("Fade", parts={"uiLayer": {"matchWidthOrHeight": 1, "referenceScreen": [1, 81], "sortOrder": 10}}, children=[
            obj("Black", id="black", pic="black", color=[0, 0, 0, 0], size=(300, 300), layer="Effects", order=100)]),
    ]}


def tap_wave():
    return {"objects": [obj("TapWave", pic="tap_1", size=(6, 6), layer="Effects", order=30,
                            scripts=[frames(["tap_1", "tap_2", "tap_3"], fps=15, one_time=True, destroy=True)])]}


# ---------------------------------------------------------------- output
def registered_kinds():
    kinds = set()
    pattern = re.compile(r'add<\s*[\w:]+\s*>\(\s*"(\w+)"')
    for folder in ("core", "rooms", "interaction", "hints", "minigames", "ending", "presentation"):
        for base, _, files in os.walk(os.path.join(ROOT, folder)):
            for name in files:
                if name.endswith(".cpp"):
                    with open(os.path.join(base, name)) as f:
                        kinds.update(pattern.findall(f.read()))
    return kinds


def strip(objects, kinds):
    """Leaves out what needs a kind the engine does not know yet."""
    kept = []
    for o in objects:
        if any(k not in kinds for k in o.get("needs", [])):
            continue
        o.pop("needs", None)
        if "scripts" in o:
            o["scripts"] = [s for s in o["scripts"] if s["kind"] in kinds]
            if not o["scripts"]:
                del o["scripts"]
        if "children" in o:
            o["children"] = strip(o["children"], kinds)
            if not o["children"]:
                del o["children"]
        kept.append(o)
    return kept


def write(folder, name, scene, kind="scenes"):
    path = os.path.join(ROOT, folder, kind, name + ".json")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(scene, f, indent=1)
        f.write("\n")
    print("wrote", os.path.relpath(path, ROOT))


def build(kinds, folder):
    global UI, KINDS
    KINDS = kinds
    # Without the screen fit the HUD is laid out in the reference screen's
    # pixels; with it, one HUD unit is one world unit.
    UI = 1.0 if "CanvasCameraScaler" in kinds else 720 / 81
    for name, scene in (("Game", game_scene(kinds)), ("Menu", menu_scene())):
        scene = copy.deepcopy(scene)
        scene["objects"] = strip(scene["objects"], kinds)
        write(folder, name, scene)
    if "FramesAnimator" in kinds:
        write(folder, "TapWave", tap_wave(), "resources")


def main():
    kinds = registered_kinds()
    everything = kinds | {"Awaking", "CanvasCameraScaler", "FramesAnimator"} | {
        s for s in ("FollowCamera", "CursorManager", "MouseManager", "SortingLayerExposer", "RoomLighter", "DancingFire",
                    "Chest", "Shaking", "Floater", "UpDown", "Cloud", "SunStone", "LightChanger", "Dragon",
                    "ToggleObjectsOnAnimationEnd", "ToggleObjectsOnAnimationFrame", "ToggleObjectsOnColorChange",
                    "HintsSystem", "HintButton", "BuyHintBtn", "CoinPrize", "Torch", "TorchHitCollider", "Library",
                    "TabletMiniGame", "TabletButton", "KnotRope", "KnotRopePart", "MouseHole", "RainbowStone", "Drum",
                    "NoAir", "End", "ScoreBoard", "Consts", "ShareBtn", "ShareScoreButton", "EndGameShare")}
    missing = sorted(everything - kinds)
    build(kinds, "content")
    print("waiting for:", ", ".join(missing) if missing else "nothing")


if __name__ == "__main__":
    sys.exit(main())
