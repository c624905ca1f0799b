"""The lighthouse: its door, the door's panel, the dark stairwell, the lamp's
gallery, and the ending on the mail boat."""
from scenes.blocks import BUILD, arrow, background, cloud, frames, label, move, obj, room, sc, snd, toggle
from scenes.texts import T
from scenes.layout import INDOOR, OUTDOOR, POS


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
        background("bg_panel", above=True),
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
            obj("Gull", pic="gull_sitting", size=(12, 7.2), parts={"clickArea": {"size": [14, 21], "offset": [0, -6.5]}},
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
            text=label(T("ending.caption", "Homeward bound"), 8, [1, 1, 1, 0], "Foreground", 5, box=(70, 10)), children=[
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
                      obj("Score", id="scoreText", pos=(0, -8), text=label(T("ending.scoreNone", "Score: 0/50"), 4.5, "#fff6e0", "Foreground", 3,
                                                                             box=(70, 6))),
                      # What the marks mean: a coin spent on a hint was found
                      # all the same, though its slot shows a red cross; a
                      # coin left behind leaves its slot empty.
                      obj("Key", pos=(0, 9.2), text=label(T("ending.boardKey", "Gold: a coin found. Empty: a coin left behind\nRed cross: a coin spent on a hint"),
                                                          3.2, "#fff6e0", "Foreground", 3, align="Center", box=(70, 7)))]),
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
        obj("TapHint", id="tapHint", pos=(-6, -22), text=label(T("ending.tapHint", "Share your escape!"), 3, "#3b2a1e", "Foreground",
                                                                       box=(40, 4))),
        obj("Banner", id="banner", active=False, pos=(0, -14), pic="banner", size=(96, 20), layer="Foreground", order=8,
            children=[obj("Words", text=label(T("ending.banner", "I escaped from Vostrel!"), 5, "#fff6e0", "Foreground", 9,
                                                      box=(90, 7)))]),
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
                          children=[obj("Words", pos=(0, -10), text=label(T("ending.secret", "Ilse's secret: the cove hides a second wreck."),
                                                                          2.4, "#3b2a1e", "Foreground", 2, 30, box=(30, 9)))])]),
    ], music=(0.0, 0.0))
