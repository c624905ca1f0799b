"""The shore: the boathouse, the cove, the sea floor below it and the cliff
with its standing stone."""
import copy

from scenes.blocks import BUILD, arrow, background, cloud, frames, move, obj, room, sc, snd, toggle
from scenes.layout import DEEP, INDOOR, OUTDOOR, POS


def boathouse_room():
    return room("Boathouse", "boathouse", POS["Boathouse"], [
        background("bg_boathouse"),
        obj("Cubby", pos=(-28, 6), pic="cubby", size=(30, 30)),
        obj("Net", pos=(-28, 6), children=[
            # Bigger than the knot so that it peeks out, but tappable only where
            # the knot covers it until the knot is dragged away.
            obj("SeaHeart", id="seaHeart", pos=(0, 0), pic="sea_heart", size=(10, 10), order=1, click=(9, 9),
                scripts=[toggle(dis=["seaHeart"], en=["seaHeartItem", "breadBinPassed"], inventory=True)]),
            obj("RopeAcross", id="ropeH", pos=(0, 0), pic="rope_h", size=(44, 2.5), order=3, click=(44, 9)),
            obj("RopeDown", id="ropeV", pos=(0, 0), pic="rope_v", size=(2.5, 44), order=3, click=(9, 44)),
            obj("Knot", id="knot", pos=(0, 0), scripts=[sc("KnotRope", horizontal="ropeH", vertical="ropeV")], children=[
                obj("Grip", pic="knot", size=(7, 7), order=4, click=(9, 9), scripts=[sc("KnotRopePart")])]),
        ]),
        # The first beat shakes a coin out of it.
        obj("Drum", pos=(16, -10), pic="drum", size=(16, 16), click=(16, 16),
            scripts=[sc("Drum", _drumSound=snd("drum")), toggle(en=["drumPassed"], coin=True)]),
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


def cove_room():
    return room("Cove", "cove", POS["Cove"], [
        background("bg_cove"),
        cloud("CloudA"), cloud("CloudB"),
        obj("HeronSky", pos=(40, 22), children=[
            # It glides in facing the boathouse, turns and flaps off the other way.
            obj("Heron", id="heron", active=False, pic="heron_glide", size=(16, 12), layer="Foreground",
                scripts=[frames(["heron_glide"] * 10 + ["heron_turn"] * 3 + ["heron_up", "heron_level", "heron_down", "heron_level"] * 28,
                                one_time=True), sc("Dragon")])]),
        obj("Wreck", pos=(-40, -8), children=[obj("Hull", pic="wreck", size=(36, 15), scripts=[sc("UpDown")])]),
        obj("Driftwood", id="driftwood", pos=(-12, -21), pic="driftwood", size=(18, 7), click=(18, 9),
            scripts=[toggle(dis=["driftwood"], en=["driftwoodItem"], inventory=True)]),
        # A coin lies under the shell.
        obj("Shell", id="shell", pos=(22, -21), pic="shell", size=(9, 7), click=(10, 9),
            scripts=[toggle(en=["shellPassed"], sound="click", coin=True)]),
        obj("Ladder", pos=(48, -10), pic="ladder", size=(8, 16), click=(10, 18),
            scripts=[move("underwater", dis=["noAir"], en=["noAir"], sound="splash")]),
        obj("Cave", id="cave", pos=(62, -6), pic="cave_dark", size=(16, 26), click=(16, 26),
            scripts=[toggle(item="litTorchItem", dis=["cave"], en=["caveLit", "bootPassed", "shellPassed"], sound="flame")]),
        obj("CaveLit", id="caveLit", active=False, pos=(62, -6), pic="cave_lit", size=(16, 26), click=(16, 26),
            light={"intensity": 0.8, "color": "#ffb060", "radius": 14}, scripts=[move("cliff")]),
        arrow("ToBoathouse", "left", (-64, -4), "boathouse"),
    ], back="boathouse", music=OUTDOOR)


def underwater_room():
    fish = frames(["fish_1", "fish_2", "fish_3", "fish_2"], fps=6, random_start=True)
    return room("Underwater", "underwater", POS["Underwater"], [
        background("bg_underwater", above=True),
        obj("FishA", pos=(-30, 18), pic="fish_1", size=(12, 7), scripts=[fish, sc("Floater", _height=4, _duration=3)]),
        obj("FishB", pos=(36, 28), pic="fish_1", size=(9, 5), scripts=[copy.deepcopy(fish), sc("Floater", _height=-3)]),
        obj("Weed", pos=(-56, -8), pic="seaweed", size=(7, 24), scripts=[sc("Shaking", _duration=2)]),
        obj("Bubbles", pos=(12, 0), pic="bubbles", size=(6, 10), scripts=[sc("Floater", _height=-6, _duration=1.5)]),
        # Shown its heart, the clam opens and gives up its sapphire, which
        # flies from where it lay straight into the bar.
        obj("Clam", id="clam", pos=(0, -14), pic="clam_closed", size=(26, 15), click=(26, 15),
            scripts=[toggle(item="seaHeartItem", dis=["clam"], en=["clamOpen", "sapphireItem", "drumPassed"], sound="open")],
            children=[obj("Sapphire", id="sapphire", active=False, pos=(0, 1), pic="gem_sapphire", size=(7, 7))]),
        obj("ClamOpen", id="clamOpen", active=False, pos=(0, -12), pic="clam_open", size=(26, 21)),
        # A coin is stuck in the old boot.
        obj("Boot", pos=(40, -15), pic="boot", size=(10, 12), click=(10, 12),
            scripts=[toggle(en=["bootPassed"], sound="click", coin=True)]),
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
            obj("Colours", id="bridgeColours", active="ToggleObjectsOnColorChange" not in BUILD.kinds, pic="rainbow_bridge",
                size=(52, 26), order=1),
            # The way across (at once while the colour change is not there to
            # finish it).
            # Over the arch's crown, where its bands are drawn.
            obj("BridgeWalk", id="bridgeWalk", active="ToggleObjectsOnColorChange" not in BUILD.kinds, pos=(0, -3),
                click=(44, 12), scripts=[move("lighthouse", sound="chime")])]),
        # A bird has nested in the stone's sockets; lifted onto the cliff's
        # edge, it leaves a coin behind. Until then it takes every tap on the stone:
        # its area reaches past the stone's on every side, so no strip of the
        # stone's own shows below it.
        obj("Nest", id="nest", pos=(-40, -2), pic="nest", size=(14, 9), order=3,
            parts={"clickArea": {"size": [22, 33], "offset": [0, -4.5]}},
            scripts=[toggle(dis=["nest"], en=["nestAside"], sound="click", coin=True)]),
        obj("NestAside", id="nestAside", active=False, pos=(52, -14), pic="nest", size=(14, 9)),
        arrow("ToCove", "left", (-64, -4), "cove"),
    ], back="cove", music=OUTDOOR)
