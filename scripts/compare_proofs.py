#!/usr/bin/env python3
"""Compares the graphs of two `vostrel prove --report` files.

    scripts/compare_proofs.py before.json after.json

The states (id, depth, ending, store) and the transitions (from, to, action,
coins, frames) must be the same, in the same order; so must the findings.
Exits 0 when they are, 1 (naming the first differences) when they are not.
Only the time taken may differ.
"""
import json
import sys


def load(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def first_differences(name, a, b, limit=5):
    out = []
    if len(a) != len(b):
        out.append(f"{name}: {len(a)} against {len(b)}")
    for i, (x, y) in enumerate(zip(a, b)):
        if x != y:
            out.append(f"{name}[{i}]:\n  {json.dumps(x, sort_keys=True)[:400]}\n  {json.dumps(y, sort_keys=True)[:400]}")
            if len(out) >= limit:
                break
    return out


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    a, b = load(argv[1]), load(argv[2])
    faults = []
    for key in ("stateList", "transitionList"):
        faults += first_differences(key, a.get(key, []), b.get(key, []))
    for key in sorted(set(a) | set(b)):
        if key in ("stateList", "transitionList", "seconds"):
            continue
        if a.get(key) != b.get(key):
            faults.append(f"{key}: {json.dumps(a.get(key))[:300]} against {json.dumps(b.get(key))[:300]}")
    if faults:
        print("\n".join(faults))
        return 1
    print(f"the same graph: {len(a.get('stateList', []))} states, {len(a.get('transitionList', []))} transitions")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
