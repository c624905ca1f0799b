#!/usr/bin/env python3
"""Writes the game's scenes: content/scenes/Game.json, Menu.json and the
small scenes around them, from the room descriptions in scripts/scenes/.

The island is laid out there room by room, by area (scenes/house.py,
shore.py, tower.py; the hint stages in logbook.py); positions, ids and the
long lists (lamps, books, coin slots) are easier to keep right in code than
by hand. The building blocks are scenes/blocks.py. The JSON it writes is the
scene data the game loads.

    python3 scripts/make_scenes.py [--out DIR]

--out writes into DIR (DIR/scenes, DIR/resources, DIR/texts) instead of the
repository's content/. A kind the engine does not know is left out (the
game must always load) and named at the end. The kinds the engine knows are
read from the registration lines in the sources (registry.add<...>("Kind", ...)).
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from scenes.game import game_scene  # noqa: E402
from scenes.menu import menu_scene, tap_wave  # noqa: E402
from scenes.output import ROOT, begin, registered_kinds, write, write_scene  # noqa: E402
from scenes.texts import write_texts  # noqa: E402


def build(kinds, out):
    begin(kinds)
    write_scene(out, "Game", game_scene(kinds), kinds)
    write_scene(out, "Menu", menu_scene(), kinds)
    if "FramesAnimator" in kinds:
        write(out, "TapWave", tap_wave(), "resources")
    write_texts(out)


def main():
    parser = argparse.ArgumentParser(description="Writes the game's scenes from scripts/scenes/.")
    parser.add_argument("--out", default=os.path.join(ROOT, "content"),
                        help="the content folder to write into (default: the repository's content/)")
    args = parser.parse_args()
    kinds = registered_kinds()
    everything = kinds | {"Awaking", "CanvasCameraScaler", "FramesAnimator"} | {
        s for s in ("FollowCamera", "CursorManager", "MouseManager", "SortingLayerExposer", "RoomLighter", "DancingFire",
                    "Chest", "Shaking", "Floater", "UpDown", "Cloud", "SunStone", "LightChanger", "Dragon",
                    "ToggleObjectsOnAnimationEnd", "ToggleObjectsOnAnimationFrame", "ToggleObjectsOnColorChange",
                    "HintsSystem", "HintButton", "BuyHintBtn", "CoinPrize", "Torch", "TorchHitCollider", "Library",
                    "TabletMiniGame", "TabletButton", "KnotRope", "KnotRopePart", "MouseHole", "RainbowStone", "Drum",
                    "NoAir", "End", "ScoreBoard", "Consts", "ShareBtn", "ShareScoreButton", "EndGameShare")}
    missing = sorted(everything - kinds)
    build(kinds, args.out)
    print("waiting for:", ", ".join(missing) if missing else "nothing")


if __name__ == "__main__":
    sys.exit(main())
