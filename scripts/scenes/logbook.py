"""The keeper's logbook: the hint stages in play order and the hint room."""
from scenes.blocks import background, label, obj, room, sc, snd
from scenes.texts import T
from scenes.layout import POS


STAGES = [
    ("Cabin", "doorOpen", True, [
        "The chest held more than a coin, and what it held is meant for this room.",
        "The brass key opens the bedroom door.",
        "Take the key from the chest, tap it in your bar to hold it, then tap the door."]),
    ("Kettle", "studyDoorOpen", True, [
        "The key on the sill opens the study, once something has warmed the window.",
        "Steam thaws ice: the kettle goes on top of the stove, not into its fire.",
        "Take the kettle from the shelf, hold it and tap the top of the stove. When the window has thawed, take the key and use it on the study door."]),
    ("Boathouse", "boathouseDoorOpen", True, [
        "The study's right-hand door leads to the boathouse. Look at what you carry.",
        "The key from the kitchen's sill was not used up by the study door.",
        "Hold the key from the sill and tap the study's boathouse door: Ilse's key opens both."]),
    ("Shelf", "niche", True, [
        "Tidy means all five books in line. Push one in and watch which other book moves.",
        "A book pushed in pops its right-hand neighbour out, so work from left to right.",
        "Always push the leftmost book that sticks out: from the start, the second, then the third, the fourth and the fifth."]),
    ("Mirror", "topMirror", True, [
        "The mouse behind the kitchen's skirting board keeps two gems out of reach, and it hates to be alone.",
        "Give the mouse company it can see: the mirror from the desk drawer, on the hook in its house.",
        "Open the drawer with the little key from the rag and take the mirror. In the mouse house, hold it and tap the hook; then take the gems."]),
    # Each coin that the way does not need has a stage of its own, completed
    # by its flag under Hints/Passed: raised when the coin is found, and by a
    # later step of the way, so that a player who leaves the coin behind is
    # not held on it, and its hints show only while the coin is still there.
    ("BreadBin", "breadBinPassed", True, [
        "The mouse hid more than gems in its nooks.",
        "The key it kept under its gems fits something in the kitchen that is locked against mice.",
        "Take the key from the mouse's nook, hold it and tap the kitchen's bread bin: a coin lies inside."]),
    ("Net", "seaHeart", False, [
        "Look at the place where the two ropes cross.",
        "The knot can be moved, and the ropes go with it.",
        "Press on the knot and, without letting go, drag it up and to one side; then tap the sea heart."]),
    ("Drum", "drumPassed", True, [
        "Something in the boathouse rattles when the floor shakes.",
        "The drum holds more than a boom.",
        "Beat the drum in the boathouse: a coin jumps out of it."]),
    ("Clam", "clamOpen", True, [
        "Something precious lies on the sea floor, below the end of the jetty.",
        "The giant clam opens for the sea heart.",
        "Climb down the ladder at the end of the jetty, hold the sea heart and tap the clam."]),
    ("Boot", "bootPassed", True, [
        "Not everything on the sea floor grew there.",
        "Someone lost a boot under water. Look inside.",
        "Tap the old boot on the sea floor below the cove: a coin is stuck in it."]),
    ("Shell", "shellPassed", True, [
        "The sand of the cove hides a small treasure.",
        "One shell on the beach lies a little too neatly.",
        "Tap the shell on the cove's sand: a coin lies under it."]),
    ("Cave", "caveLit", True, [
        "The way on is through the cave. Two things in your bar, put together, would bring light.",
        "The driftwood and the oily rag make a torch; the kitchen stove's fire lights it.",
        "Hold the driftwood and tap the rag in your bar. Hold the torch and tap the fire in the kitchen stove, then hold the burning torch and tap the cave."]),
    ("Rainbow", "bridgeWalk", True, [
        "The way across the gorge starts at the standing stone. Clear it, and count its sockets.",
        "Three sockets, three gems: the ruby and the emerald from the mouse, the sapphire from the clam.",
        "Tap the nest to lift it off the stone. Hold each gem in turn and tap the stone; when the rainbow has its colours, tap it to cross."]),
    ("Panel", "ironDoorOpen", True, [
        "Ilse wrote this lock's code down long ago, in her kitchen.",
        "The five circles on the kitchen window are the five buttons: press the filled ones, with all lamps off first.",
        "Tap the loose bricks, then the panel. Press the red button to switch every lamp off, then the first and the fourth button."]),
    ("Beacon", "galleryLampLit", True, [
        "Your flame has to reach the top of the stairs. Start by finding it a place at the bottom.",
        "The torch in the bracket can be dragged up to the wick; water, or letting go, puts it out.",
        "Hold the burning torch and tap the bracket. Then drag the torch without letting go: a little up, right to just before the middle drip, straight up, then right between the drips to the wick."]),
    ("Boat", "endCaption", True, [
        "The mail boat waits for a call from up here.",
        "The bell calls the boat, once the gull has left it.",
        "Tap the gull to shoo it off the bell, then tap the bell to ring it."]),
    ("Home", "epilogue", True, [
        "Ilse kept one more secret. It floats beside the boat.",
        "The bottle opens as friends follow the link you share.",
        "Share your escape with a share button. When three friends have followed your link, the bottle's map tells Ilse's secret and her portrait fills the bedroom's frame."]),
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
