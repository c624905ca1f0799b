"""The keeper's logbook: the hint stages in play order and the hint room."""
from scenes.blocks import background, label, obj, room, sc, snd
from scenes.texts import T
from scenes.layout import POS


STAGES = [
    ("Cabin", "doorOpen", True, [
        "The chest by the bed rattled all night. Perhaps it isn't locked at all.",
        "Open the chest and take the brass key inside.",
        "Tap the key in your bar to hold it, then tap the door."]),
    ("Kettle", "studyDoorOpen", True, [
        "The study door is locked, and its key is frozen to the kitchen window's sill.",
        "A steaming kettle on the stove would thaw the window.",
        "Put the kettle on the stove. When the steam has thawed the window, take the key and open the study door."]),
    ("Boathouse", "boathouseDoorOpen", True, [
        "The study's right-hand door leads to the boathouse. Look at what you carry.",
        "The key from the kitchen's sill was not used up by the study door.",
        "Hold the key from the sill and tap the study's boathouse door: Ilse's key opens both."]),
    ("Shelf", "niche", True, [
        "Ilse's note says a tidy shelf keeps her secrets.",
        "Push a book that sticks out: it pops its right-hand neighbour out.",
        "Work from left to right, always pushing the leftmost book that sticks out, until all five are flush."]),
    ("Mirror", "topMirror", True, [
        "The oily rag from behind the shelf is wrapped round a little key: it opens the desk drawer.",
        "The mouse in the kitchen's skirting board keeps two gems out of reach.",
        "Hang the drawer's mirror on the hook in the mouse house: the mouse brings its hoard to the front. Take the gems."]),
    # Each coin that the way does not need has a stage of its own, completed
    # by its flag under Hints/Passed: raised when the coin is found, and by
    # the step of the next stage but one, so that a player who leaves the
    # coin behind is not held on it.
    ("BreadBin", "breadBinPassed", True, [
        "The mouse hid more than gems in its nooks.",
        "The key it kept under its gems fits something in the kitchen that is locked against mice.",
        "Take the key from the mouse's nook, hold it and tap the kitchen's bread bin: a coin lies inside."]),
    ("Net", "seaHeart", False, [
        "Something pink glows behind the knotted ropes in the boathouse.",
        "The ropes are tied in the middle. Drag the knot, not the ropes.",
        "Drag the knot up and to the side: the ropes follow it and free the cubby. Tap the sea heart."]),
    ("Drum", "drumPassed", True, [
        "Something in the boathouse rattles when the floor shakes.",
        "The drum holds more than a boom.",
        "Beat the drum in the boathouse: a coin jumps out of it."]),
    ("Clam", "clamOpen", True, [
        "Divers on Vostrel carry a sea heart. Without one, you soon run out of air.",
        "Climb down the ladder in the cove with the sea heart in your bar.",
        "Hold the sea heart and tap the giant clam: it opens for its heart and gives up its sapphire."]),
    ("Boot", "bootPassed", True, [
        "Not everything on the sea floor grew there.",
        "Someone lost a boot under water. Look inside.",
        "Tap the old boot on the sea floor below the cove: a coin is stuck in it."]),
    ("Shell", "shellPassed", True, [
        "The sand of the cove hides a small treasure.",
        "One shell on the beach lies a little too neatly.",
        "Tap the shell on the cove's sand: a coin lies under it."]),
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
        background("bg_hints", above=True),
        obj("Logbook", scripts=[sc("HintsSystem", hintStages=[
            {"Name": n, "Hints": [T(f"hints.{n[0].lower() + n[1:]}.{i + 1}", t) for i, t in enumerate(h)],
             "CompleteConditions": {"Object": o, "IsActive": a}} for n, o, a, h in STAGES],
            hintsTxt="hintsText", availableCoinsTxt="availableCoins", foundCoinsTxt="foundCoins",
            buyHintTxt="buyHintText", buyHintBtn="buyHint", totalCoinsInGame=10)]),
        # The flags of the stages of coins that the way does not need.
        obj("Passed", children=[obj(n, id=f"{n[0].lower() + n[1:]}Passed", active=False)
                                for n in ("BreadBin", "Drum", "Boot", "Shell")]),
        obj("Title", pos=(-27, 30), text=label(T("hints.title", "Keeper's logbook"), 4.5, "#3b2a1e", box=(50, 6))),
        obj("HintsText", id="hintsText", pos=(-27, 2), text=label("", 2.6, "#3b2a1e", wrap=50, align="Left",
                                                                          box=(50, 50))),
        obj("CoinIcon", pos=(20, 24), pic="coin", size=(7, 7)),
        obj("AvailableCoins", id="availableCoins", pos=(30, 24), text=label("0", 5, "#3b2a1e")),
        # A dark plate, so that the yellow counts read on the page.
        obj("FoundPlate", pos=(36, 12), pic="bar", size=(42, 6)),
        obj("FoundCoins", id="foundCoins", pos=(36, 12), text=label("", 3, "#fff6e0", box=(40, 6))),
        obj("BuyHintText", id="buyHintText", pos=(36, -6), text=label("", 3.5, "#3b2a1e", box=(34, 6))),
        obj("BuyHint", id="buyHint", pos=(36, -18), pic="buy_up", size=(24, 9), click=(24, 9),
            scripts=[sc("BuyHintBtn", upSprite="pictures/buy_up.svg", downSprite="pictures/buy_down.svg",
                        hintBuySound=snd("hint_buy"))]),
    ], cog=False, music=(0.3, 0.0))
