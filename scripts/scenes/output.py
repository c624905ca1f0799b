"""Writing scenes out: the kinds the engine knows, leaving out what needs a
kind it does not, and the files of a content folder."""
import copy
import json
import os
import re

from scenes.blocks import BUILD

# The repository: scripts/scenes/ lies two folders down.
ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


def registered_kinds():
    """The kinds the engine knows, read from the registration lines in the
    sources (registry.add<...>("Kind", ...))."""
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


def write(out, name, scene, kind="scenes"):
    """Writes `scene` as out/KIND/NAME.json (KIND "scenes" or "resources")."""
    path = os.path.join(out, kind, name + ".json")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(scene, f, indent=1)
        f.write("\n")
    print("wrote", os.path.relpath(path))


def begin(kinds):
    """Sets what the scenes that follow are built for: the kinds the engine
    knows and, from them, the HUD's units."""
    BUILD.kinds = kinds
    # Without the screen fit the HUD is laid out in the reference screen's
    # pixels; with it, one HUD unit is one world unit.
    BUILD.ui = 1.0 if "CanvasCameraScaler" in kinds else 720 / 81


def write_scene(out, name, scene, kinds):
    """Writes a scene with what needs an unknown kind left out."""
    scene = copy.deepcopy(scene)
    scene["objects"] = strip(scene["objects"], kinds)
    write(out, name, scene)
