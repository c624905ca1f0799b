"""The game scene: the rooms, the HUD with the inventory bar, the pages read
up close, and the managers that run them."""
from scenes.blocks import BUILD, frames, item, label, obj, sc, snd, toggle, with_refusals
from scenes.house import kitchen_room, mouse_house_room, start_room, study_room
from scenes.texts import T
from scenes.logbook import hints_room
from scenes.shore import boathouse_room, cliff_room, cove_room, underwater_room
from scenes.tower import ending_room, gallery_room, lighthouse_room, panel_room, stairwell_room


LETTER = ("Dear guest,\nthe storm threw your boat on our rocks. The mail boat passes at dawn, "
          "but it will not come in unless the lighthouse shines, and the great lamp has been cold "
          "since my knees gave up the stairs.\nLight it, and you will be home by breakfast. "
          "The house is yours.\n- Ilse, keeper of Vostrel")
NOTE = "A tidy shelf keeps\nthe keeper's secrets."


def reading(name, id, pic, size, pos, words, font, wrap, align, box, exposer=False):
    # Something read up close: it lies over the whole view, HUD and all, on a
    # dimmed room, so a tap anywhere puts it down and nothing else can be
    # tapped meanwhile. The menu button goes while it is open, and with it the
    # back key's way out of the room: the page is put down where it was read.
    u = BUILD.ui
    text = label(words, font * u, "#3b2a1e", "UI", 42, wrap * u, align, box=(box[0] * u, box[1] * u))
    return obj(name, id=id, active=False, pic="dialog_shade", color=[0.08, 0.05, 0.1, 0.55], size=(600 * u, 600 * u),
               layer="UI", order=40, click=(600 * u, 600 * u),
               scripts=[toggle(dis=[id], en=["menuButton"], sound="click")], children=[
                   obj("Page", pos=(pos[0] * u, pos[1] * u), pic=pic, size=(size[0] * u, size[1] * u), layer="UI", order=41,
                       children=[obj("Words", text=text,
                                     scripts=[sc("SortingLayerExposer", SortingLayerName="UI", SortingOrder=42)] if exposer else [])])])


def readings():
    return [reading("LetterOpen", "letterOpen", "letter_open", (80, 56), (0, 2), T("hud.letter", LETTER), 2.6, 70, "Left",
                    (72, 48), exposer=True),
            reading("NoteOpen", "noteOpen", "panel", (48, 32), (0, 6), T("hud.note", NOTE), 4, 44, "Center", (44, 26))]


def items_bar():
    # The bar's first child is never an item: it holds the bar's picture (so
    # the bar hides whole in the logbook) and the new-item ring, at the bar's
    # own origin so that the ring's place is the slot's.
    bar = [obj("Back", children=[
        obj("BarBackground", pos=(47 * BUILD.ui, 0), pic="bar", size=(110 * BUILD.ui, 13 * BUILD.ui), layer="UI"),
        obj("NewItemEffect", id="newItemEffect", active=False, pic="new_item_1", size=(BUILD.ui * 13, BUILD.ui * 13), layer="UI", order=1,
            scripts=[frames(["new_item_1", "new_item_2", "new_item_3"], fps=8, one_time=True),
                     sc("ToggleObjectsOnAnimationEnd", toDisable=["newItemEffect"])])]),
        item("KeyItem", "keyItem", "key", "key"),
        item("KettleItem", "kettleItem", "kettle", "kettle"),
        item("StudyKeyItem", "studyKeyItem", "key", "studyKey"),
        item("DeskKeyItem", "deskKeyItem", "key", "deskKey"),
        item("BreadBinKeyItem", "breadBinKeyItem", "key", "hoardKey"),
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
             ending_room()]
    # The logbook's taps buy hints; no item can be used there.
    rooms = [with_refusals(r) for r in rooms] + [hints_room()]
    u = BUILD.ui
    start_clicks = ["letter", "chest", "door", "bedroomWindow", "bed"]
    # With the screen fit the HUD measures in world units, as tall as the
    # view; without it, it keeps its whole reference screen.
    ui_layer = {"matchWidthOrHeight": 1} if "CanvasCameraScaler" in BUILD.kinds else {
        "matchWidthOrHeight": 0.5, "keepWhole": [1280, 720]}
    hud = obj("HUD", id="hud", parts={"uiLayer": ui_layer}, scripts=[sc("CanvasCameraScaler")], children=[
        # The settings ride on the cog: they show where it shows, and go with
        # it while the camera is held, a page is read or the room hides it
        # (after the cog in tree order, so both agree in every frame).
        obj("MenuButton", id="menuButton", pos=(-64 * u, 33 * u), pic="cog", size=(9 * u, 9 * u), layer="UI", click=(9 * u, 9 * u),
            scripts=[sc("ReturnToMenu"), corner("TopLeft", 8, -7.5)], children=[
                obj("SettingsButton", pos=(10 * u, 0), pic="settings", size=(9 * u, 9 * u), layer="UI",
                    click=(9 * u, 9 * u), scripts=[sc("SettingsButton", sound=snd("click"), showWith="menuButton")])]),
        obj("BackButton", pos=(-64 * u, 33 * u), pic="back", size=(9 * u, 9 * u), layer="UI", click=(9 * u, 9 * u),
            scripts=[sc("BackButton", hintsRoom="hints"), corner("TopLeft", 8, -7.5)]),
        # Beside the cog's settings button (and the back button), a phone's finger wide apart from them.
        obj("HotspotsButton", id="hotspotsButton", pos=(-43 * u, 33 * u), pic="eye", size=(9 * u, 9 * u), layer="UI",
            click=(9 * u, 9 * u), scripts=[sc("ShowHotspotsButton"), corner("TopLeft", 29, -7.5)]),
        obj("Hourglass", pic="hourglass", size=(8 * u, 10 * u), layer="UI", order=20, scripts=[sc("Hourglass")]),
        obj("Selection", id="selection", active=False, pic="slot", size=(10.5 * u, 10.5 * u), layer="UI", order=1),
        obj("SelectedItemText", id="selectedText", pos=(-17 * u, -24 * u), text=label("", 3.2 * u, layer="UI", box=(30 * u, 4.5 * u)),
            scripts=[corner("BottomLeft", 55, 16.5)]),
        obj("InventoryBar", id="bar", pos=(-64 * u, -33 * u),
            # Placed first, so that the selection's highlight follows the bar within the frame.
            # The first slot 8 in from the bar's rounded left end, which lies at the screen's edge.
            scripts=[corner("BottomLeft", 8, 7.5),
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
        obj("CameraRig", id="rig", pos=(-0.1, 0.1), scripts=[sc("CameraManager", MoveSpeed=200), sc("FarRoomsSleep")],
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
