"""The menu scene and the small scenes and templates around the game."""
from scenes.texts import T
from scenes.blocks import frames, label, obj, sc, snd


def menu_scene():
    # The menu's controls sit in a layer measured in world units that keeps
    # 112 x 81 of them whole on every screen; the fade to black lies above.
    ui = [
        obj("Title", pos=(0, 24), text=label(T("menu.title", "Vostrel"), 13, "#f3c36b", box=(100, 16))),
        obj("Subtitle", pos=(0, 15), text=label(T("menu.subtitle", "Light the lamp. Catch the boat."), 3.2, "#fff6e0",
                                                        box=(100, 5))),
        obj("Buttons", pos=(0, 0), children=[
            obj("StartBtn", pos=(0, 6), pic="button", size=(44, 9.5), text=label(T("menu.newGame", "New Game"), 5, "#fff6e0", order=1,
                                                                                           box=(42, 8)),
                click=(44, 9.5), scripts=[sc("StartBtn", black="black", music="music")]),
            # Drawn at 0.4: the confirmation's click area (130 x 22.5 of its own
            # units) then stays the width of the buttons, and a finger tall.
            obj("ResetBtn", pos=(0, -7), scale=(0.4, 0.4, 1), text=label(T("menu.reset", "Reset"), 11.25, "#fff6e0", box=(130, 16)), click=(75, 22.5),
                scripts=[sc("ResetBtn", confirmHeight=22.5)]),
            obj("ExitBtn", pos=(0, -17), text=label(T("menu.exit", "Exit"), 4.5, "#fff6e0", box=(30, 7)), click=(30, 9), scripts=[sc("ExitBtn")]),
        ]),
        obj("Outreach", pos=(0, -31), children=[
            obj("RateUs", id="rateUs", active=False, pos=(-27, 0), pic="star", size=(8, 8), click=(9, 9), scripts=[sc("RateUsBtn")]),
            obj("Facebook", pos=(-9, 0), pic="people", size=(8, 8), click=(9, 9), scripts=[sc("FollowOnFacebook")]),
            obj("Twitter", pos=(9, 0), pic="bubble", size=(8, 8), click=(9, 9), scripts=[sc("FollowOnTwitterButton")]),
            obj("StayInTouch", pos=(27, 0), pic="envelope", size=(8, 8), click=(9, 9), scripts=[sc("StayInTouchButton")]),
            obj("StoreEdition", scripts=[sc("IfNotSteam", ToActivate="rateUs")]),
            obj("DesktopEdition", scripts=[sc("IfSteam", DisactivateSelf=False)]),
        ]),
        # Over the title, so that the arrow keys go down from it to Start.
        obj("Settings", pos=(0, 35), pic="settings", size=(8, 8), click=(9, 9),
            scripts=[sc("SettingsButton", sound=snd("click"))]),
        obj("Notifications", pos=(48, 32), pic="bell", size=(8, 8), click=(9, 9),
            scripts=[sc("GetNotifications", Sound=snd("notify"))]),
        obj("Share", pos=(-36, 32), pic="share", size=(8, 8), click=(9, 9),
            scripts=[sc("ShareBtn", SpriteToShare="pictures/share_card.svg")]),
        obj("Love", pos=(-48, 32), pic="heart", size=(8, 8), click=(9, 9), scripts=[sc("GoToLoveScene")]),
    ]
    return {"objects": [
        obj("Camera", parts={"camera": {"orthographicSize": 40.5}}),
        obj("Sound", scripts=[sc("SoundManager")]),
        obj("Music", id="music", audio={"clip": snd("menu_music"), "volume": 0.7, "loop": True, "playOnStart": True}),
        obj("Background", pic="menu_background", size=(264, 256), layer="Background"),
        obj("Ui", parts={"uiLayer": {"matchWidthOrHeight": 1, "referenceScreen": [1, 81], "keepWhole": [112, 81]}},
            children=ui),
        obj("Fade", parts={"uiLayer": {"matchWidthOrHeight": 1, "referenceScreen": [1, 81], "sortOrder": 10}}, children=[
            obj("Black", id="black", pic="black", color=[0, 0, 0, 0], size=(300, 300), layer="Effects", order=100)]),
    ]}


def tap_wave():
    return {"objects": [obj("TapWave", pic="tap_1", size=(6, 6), layer="Effects", order=30,
                            scripts=[frames(["tap_1", "tap_2", "tap_3"], fps=15, one_time=True, destroy=True)])]}
