"""The keeper's house: the bedroom where the player wakes, the kitchen, the
mouse house behind its skirting board, and the study."""
from scenes.blocks import BUILD, arrow, background, frames, move, obj, refusal, room, sc, snd, toggle
from scenes.layout import INDOOR, POS


def start_room(awaking):
    # Where the player wakes: the keeper's bedroom. The click areas wake up
    # with the player, once the eyelids are open.
    on = not awaking
    return room("Start", "start", POS["Start"], [
        background("bg_start"),
        # The window on the storm and the bed only say no.
        obj("Window", id="bedroomWindow", pos=(-43, 15.5), pic="bedroom_window", size=(32, 26), click=(31, 25), click_on=on, scripts=[refusal()]),
        obj("Bed", id="bed", pos=(0, -7.5), pic="bed", size=(46, 22), click=(44, 19), click_on=on, scripts=[refusal()]),
        obj("Candle", pos=(-60, -8), pic="candle", size=(6, 10), light={"intensity": 1, "color": "#ffd27a", "radius": 18},
            id="candleLight", scripts=[sc("DancingFire", _light="candleLight")]),
        obj("Letter", id="letter", pos=(-58, -16), pic="letter", size=(8, 8), click=(9, 9), click_on=on,
            scripts=[toggle(dis=["menuButton"], en=["letterOpen"], sound="click")]),
        obj("Chest", id="chest", pos=(-35, -11), pic="chest_closed", size=(24, 18), click=(24, 18), click_on=on,
            scripts=[sc("Chest"), toggle(dis=["chest"], en=["chestOpen"], sound="open", coin=True)]),
        obj("ChestOpen", id="chestOpen", active=False, pos=(-35, -11), pic="chest_open", size=(24, 18), children=[
            obj("Key", id="key", pos=(0, 1), pic="key", size=(8, 8), layer="Items", click=(9, 9),
                scripts=[toggle(dis=["key"], en=["keyItem"], inventory=True)])]),
        obj("Portrait", id="portrait", active=False, pos=(8, 14), pic="portrait", size=(12, 14)),
        obj("Frame", id="frameEmpty", pos=(8, 14), pic="frame_empty", size=(12, 14)),
        obj("Door", id="door", pos=(52, 0), pic="door_locked", size=(24, 42), click=(24, 42), click_on=on,
            scripts=[toggle(item="keyItem", dis=["door", "keyItem"],
                            en=["doorOpening"] if "ToggleObjectsOnAnimationEnd" in BUILD.kinds else ["doorOpen"], sound="unlock")]),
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
        obj("Hob", id="hob", pos=(-40, 4.3), click=(32, 9),
            scripts=[toggle(item="kettleItem", dis=["kettleItem"],
                            en=["kettleOnStove"] + ([] if "ToggleObjectsOnAnimationFrame" in BUILD.kinds else ["windowWriting"]),
                            sound="click")]),
        # Standing on the plate, right of the flue.
        obj("KettleOnStove", id="kettleOnStove", active=False, pos=(-33, 10.9), pic="kettle", size=(14, 11), order=2,
            scripts=[sc("Shaking", _duration=0.6)], children=[
                obj("Steam", id="steam", pos=(2, 14), pic="steam_1", size=(12, 15), layer="Foreground",
                    scripts=[frames(["steam_1", "steam_2", "steam_3", "steam_4"], fps=4),
                             sc("ToggleObjectsOnAnimationFrame", frameDisplayed=3, toDisable=["keyIce"],
                                toEnable=["windowWriting"])])]),
        obj("Kettle", id="kettle", pos=(-36, 32), pic="kettle", size=(12, 10), click=(12, 10),
            scripts=[toggle(dis=["kettle"], en=["kettleItem"], inventory=True)]),
        obj("WindowWriting", id="windowWriting", active=False, pos=(-2, 18), pic="window_writing", size=(22, 16), order=1),
        # The window only says no; the key on its sill and Ilse's writing
        # lie over it.
        obj("Window", pos=(-2, 18.5), pic="kitchen_window", size=(30, 22), click=(28, 20), scripts=[refusal()]),
        # Ilse keeps the study key on the sill; the storm's cold froze it
        # there, and it comes loose once the steam has thawed the window.
        obj("StudyKey", id="studyKey", pos=(6, 6.5), pic="key", size=(6, 6), layer="Items", click=(9, 9),
            scripts=[toggle(dis=["studyKey"], en=["studyKeyItem"], cond="windowWriting", inventory=True)]),
        obj("KeyIce", id="keyIce", active="ToggleObjectsOnAnimationFrame" in BUILD.kinds, pos=(6, 6.5), pic="ice", size=(9, 7),
            layer="Items", order=1),
        # Ilse locks the bread bin against the mouse, which stole its key; a
        # coin lies inside. Nothing on the way needs it.
        obj("BreadBin", id="breadBin", pos=(32, 33), pic="breadbin_closed", size=(16, 11), click=(16, 11),
            scripts=[toggle(item="breadBinKeyItem", dis=["breadBin", "breadBinKeyItem"], en=["breadBinOpen", "breadBinPassed"],
                            sound="open", coin=True)]),
        obj("BreadBinOpen", id="breadBinOpen", active=False, pos=(32, 34), pic="breadbin_open", size=(16, 13)),
        obj("MouseHole", pos=(20, -13), pic="mousehole", size=(10, 10), click=(11, 11),
            scripts=[move("mouseHouse", instant=True, sound="squeak")]),
        arrow("ToStart", "left", (-64, -4), "start"),
        obj("StudyDoor", id="studyDoor", pos=(56, -3), pic="door_locked", size=(18, 32), click=(18, 32),
            # Ilse's key opens the boathouse door too: it stays in the bar.
            scripts=[toggle(item="studyKeyItem", dis=["studyDoor"], en=["studyDoorOpen"], sound="unlock")]),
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
            # The mouse hands over its two gems together; the bread bin's key
            # it kept under them is left in the nook.
            take = [toggle(dis=["inGem2", "inGem3"], en=["rubyItem", "emeraldItem", "hoardKey"], inventory=True)]
        # The far nooks' gems lie deep in the dark, small and dim, behind the twigs.
        inside.append(obj(f"Nook{i}Gem", id=f"inGem{i}", active=i < 2, pos=(xs[i], -9.5 if take else -8), pic=gem[i],
                          size=(9, 9) if take else (7, 7), color=None if take else [0.7, 0.65, 0.75, 1],
                          layer="Items", click=(10, 10) if take else None, scripts=take))
    reflection = [obj(f"Glint{i}", id=f"outGem{i}", active=i < 2, pos=(-18 + i * 12, 0), pic=gem[i], size=(6, 6),
                      order=3) for i in range(4)]
    return room("MouseHouse", "mouseHouse", POS["MouseHouse"], [
        background("bg_mousehouse", above=True),
        obj("Nooks", id="nooks", scripts=[sc("MouseHole", inHoleGem=[f"inGem{i}" for i in range(4)],
                                             outHoleGem=[f"outGem{i}" for i in range(4)], topMirror="topMirror")],
            children=inside),
        obj("FarNookTwigs", pos=(-29, -10), pic="nook_twigs", size=(44, 14), layer="Items", order=2),
        obj("MousePerch", pos=(49, -14), children=[
            obj("Mouse", pos=(0, 0), pic="mouse", size=(14, 11), layer="Items", click=(14, 11),
                scripts=[sc("UpDown"), toggle(sound="squeak")])]),
        # Delighted with the "other" mouse, the mouse pays in a coin.
        obj("Hook", id="hook", pos=(-6, 36), pic="hook", size=(8, 8), click=(14, 10),
            scripts=[toggle(item="mirrorItem", dis=["mirrorItem"], en=["topMirror"], sound="squeak", coin=True)]),
        obj("HoardKey", id="hoardKey", active=False, pos=(5.5, -10), pic="key", size=(7, 7), layer="Items", click=(9, 9),
            scripts=[toggle(dis=["hoardKey"], en=["breadBinKeyItem"], inventory=True)]),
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
                         size=(8.5, 22), order=2, click=(9, 22),
                         scripts=[toggle(dis=[f"bookOut{i}"] + pop_dis, en=[f"bookIn{i}"] + pop_en, sound="book")]))
        books.append(obj(f"Book{i + 1}In", id=f"bookIn{i}", active=i not in out_at_start, pos=(x, 6),
                         pic=f"book_in_{colours[i]}", size=(7, 20), order=1))
    return room("Study", "study", POS["Study"], [
        background("bg_study"),
        obj("Shelf", id="shelf", pos=(-30, 4), pic="bookshelf", size=(52, 40),
            scripts=[sc("Library", targetBooks=[f"bookIn{i}" for i in range(5)], inBooks=[f"bookIn{i}" for i in range(5)], slides="shelfDone",
                        outBooks=[f"bookOut{i}" for i in range(5)], toDisable=["shelf", "studyNote"],
                        toEnable=["shelfDone", "niche", "noteDone"],
                        _riddleSolvedSound=snd("chime"), _bookInSound=snd("book"), _libraryDownSound=snd("shelf"))],
            children=books),
        # The tidy shelf as it stays: its puzzle switches itself off, so a
        # restored game does not play the finish again. It slides up from
        # the shelf's place, over the compartment and its rag, and stays there.
        obj("ShelfDone", id="shelfDone", active=False, pos=(-30, 16), pic="bookshelf", size=(52, 40), layer="Items", order=3,
            children=[obj(f"Book{i + 1}", pos=(-20 + i * 9, 6), pic=f"book_in_{c}", size=(7, 20), layer="Items", order=4)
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
        obj("Drawer", id="drawer", pos=(46, -8), pic="drawer_closed", size=(14, 5), order=1, click=(14, 9),
            scripts=[toggle(item="deskKeyItem", dis=["drawer", "deskKeyItem"], en=["drawerOpen"], sound="open", coin=True)]),
        obj("DrawerOpen", id="drawerOpen", active=False, pos=(46, -9), pic="drawer_open", size=(14, 7), order=1, children=[
            obj("Mirror", id="mirror", pos=(0, 3), pic="mirror", size=(7, 7), layer="Items", click=(9, 9),
                scripts=[toggle(dis=["mirror"], en=["mirrorItem"], inventory=True)])]),
        arrow("ToKitchen", "left", (-64, -4), "kitchen", sound="door", dis=as_found_off, en=as_found_on),
        obj("BoathouseDoor", id="boathouseDoor", pos=(63, -7), pic="door_locked", size=(12, 24), click=(12, 24),
            scripts=[toggle(item="studyKeyItem", dis=["boathouseDoor", "studyKeyItem"], en=["boathouseDoorOpen"],
                            sound="unlock")]),
        obj("BoathouseDoorOpen", id="boathouseDoorOpen", active=False, pos=(63, -7), pic="door_open", size=(12, 24),
            click=(12, 24), scripts=[move("boathouse", sound="door", dis=as_found_off, en=as_found_on)]),
    ], music=INDOOR)
