#!/usr/bin/env python3
"""Writes a large world for the benchmarks: the game's content folder with the
island's rooms repeated in the game scene until it holds ROOMS rooms.

    bench/make_world.py OUT_DIR [--rooms 214] [--content content]

Each copy of a room gets its own name and ids (every id inside it, and every
setting inside it that names one of them, gain a suffix), and lies below the
island at its own height, so no two rooms share a place. Settings that name
something outside the room (the inventory's items, the musics) still name it.
Pictures, sounds and fonts are linked, not copied. The folder is made anew
at every run and is not kept with the project.
"""
import argparse
import copy
import json
import os
import shutil
import sys


def ids_in(node, found):
    if isinstance(node, dict):
        if isinstance(node.get("id"), str):
            found.add(node["id"])
        for value in node.values():
            ids_in(value, found)
    elif isinstance(node, list):
        for value in node:
            ids_in(value, found)


def renamed(node, ids, suffix):
    if isinstance(node, dict):
        return {k: (v + suffix if k == "id" and isinstance(v, str) else renamed(v, ids, suffix))
                for k, v in node.items()}
    if isinstance(node, list):
        return [renamed(v, ids, suffix) for v in node]
    if isinstance(node, str) and node in ids:
        return node + suffix
    return node


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("out")
    parser.add_argument("--rooms", type=int, default=214)
    parser.add_argument("--content", default=os.path.join(os.path.dirname(__file__), "..", "content"))
    args = parser.parse_args()

    if os.path.exists(args.out):
        shutil.rmtree(args.out)
    os.makedirs(args.out)
    for entry in os.listdir(args.content):
        source = os.path.abspath(os.path.join(args.content, entry))
        if entry == "scenes":
            shutil.copytree(source, os.path.join(args.out, entry))
        elif os.path.isdir(source):
            os.symlink(source, os.path.join(args.out, entry))
        else:
            shutil.copy(source, os.path.join(args.out, entry))

    game_file = os.path.join(args.out, "scenes", "Game.json")
    with open(game_file) as f:
        game = json.load(f)
    rooms = next(o for o in game["objects"] if o.get("name") == "Rooms")
    island = list(rooms["children"])
    # Only the rooms the player walks through are repeated; the ending and the
    # hints screen are one of a kind.
    repeated = [r for r in island if r.get("name") not in ("Ending", "Hints")]
    if not repeated:
        sys.exit("make_world: the game scene has no rooms to repeat")
    copies = 0
    while len(rooms["children"]) < args.rooms:
        copies += 1
        for room in repeated:
            if len(rooms["children"]) >= args.rooms:
                break
            ids = set()
            ids_in(room, ids)
            suffix = "_%d" % copies
            made = renamed(copy.deepcopy(room), ids, suffix)
            made["name"] = room["name"] + suffix
            position = list(made.get("position", [0, 0, 0]))
            position[1] = position[1] - 1000 * copies
            made["position"] = position
            rooms["children"].append(made)
    with open(game_file, "w") as f:
        json.dump(game, f)
    print("%s: %d rooms" % (args.out, len(rooms["children"])))


if __name__ == "__main__":
    main()
