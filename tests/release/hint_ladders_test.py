#!/usr/bin/env python3
"""The logbook's hints as the walkthrough gives them.

Every stage of the game scene's hint system holds a ladder of at least three
hints (where to look, what goes with what, the answer), each with words in
every string table; and docs/walkthrough.md, "The logbook's hints", lists
every stage in play order with its English hints word for word. Prints each
difference as FILE: ..., and fails then.

    tests/release/hint_ladders_test.py [ROOT]
"""
import json
import os
import re
import sys

root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                       os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
GAME = os.path.join(root, "content", "scenes", "Game.json")
TEXTS = os.path.join(root, "content", "texts")
WALKTHROUGH = os.path.join(root, "docs", "walkthrough.md")
SECTION = "## The logbook's hints"


def hint_stages(node):
    """The hint stages of the first HintsSystem in the scene, depth first."""
    for script in node.get("scripts", []):
        if script.get("kind") == "HintsSystem":
            return script.get("settings", {}).get("hintStages", [])
    for child in node.get("children", []):
        found = hint_stages(child)
        if found is not None:
            return found
    return None


def documented(text):
    """The walkthrough's stages: [(name, [hint, ...])] from its hint section."""
    start = text.find("\n" + SECTION + "\n")
    if start < 0:
        return None
    body = text[start + len(SECTION) + 2:]
    end = re.search(r"^## ", body, re.M)
    body = body[:end.start()] if end else body
    stages = []
    for line in body.splitlines():
        if m := re.match(r"- \*\*(\w+)\*\*", line):
            stages.append((m.group(1), []))
        elif (m := re.match(r"  \d+\. (.*)", line)) and stages:
            stages[-1][1].append(m.group(1))
    return stages


def main():
    faults = []
    with open(GAME, encoding="utf-8") as f:
        game = json.load(f)
    stages = None
    for top in game.get("objects", []):
        stages = hint_stages(top)
        if stages is not None:
            break
    if not stages:
        print(f"{GAME}: no hint system with stages")
        return 1
    tables = {}
    for name in sorted(os.listdir(TEXTS)):
        if name.endswith(".json"):
            with open(os.path.join(TEXTS, name), encoding="utf-8") as f:
                tables[name] = json.load(f)["texts"]

    def words(hint, table):
        return tables[table].get(hint[1:], "") if hint.startswith("@") else hint

    for stage in stages:
        hints = stage.get("Hints", [])
        if len(hints) < 3:
            faults.append(f"{GAME}: stage {stage['Name']} holds {len(hints)} hints; a ladder needs three "
                          "(where to look, what goes with what, the answer)")
        for i, hint in enumerate(hints):
            for table in tables:
                if not words(hint, table).strip():
                    faults.append(f"{os.path.join(TEXTS, table)}: stage {stage['Name']}, hint {i + 1} has no words")

    with open(WALKTHROUGH, encoding="utf-8") as f:
        doc = documented(f.read())
    if doc is None:
        faults.append(f"{WALKTHROUGH}: no section \"{SECTION[3:]}\"")
    else:
        game_stages = [(s["Name"], [words(h, "en.json") for h in s.get("Hints", [])]) for s in stages]
        names = [n for n, _ in game_stages]
        if [n for n, _ in doc] != names:
            faults.append(f"{WALKTHROUGH}: the hint section lists the stages {', '.join(n for n, _ in doc)}; "
                          f"the game's are {', '.join(names)}")
        written = dict(doc)
        for name, hints in game_stages:
            if name in written and written[name] != hints:
                faults.append(f"{WALKTHROUGH}: stage {name} reads {written[name]!r}; the game's hints are {hints!r}")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
