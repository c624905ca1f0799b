#!/usr/bin/env python3
"""docs/tutorial.md, step by step, as a newcomer follows it.

Every block the page marks `<!-- file: PATH -->` is written, in the page's
order, into a scratch folder, and must be the committed copy
tests/tutorial/PATH (every copy there must be on the page); every block
marked `<!-- output: vostrel ... -->` is that command run there at that
point, and what it prints must be what the page shows (the time a proof
took aside). So the room is built, checked, replayed and proved as the page
says.

    tests/release/tutorial_test.py VOSTREL SOURCE_DIR
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

MARK = re.compile(r"^<!-- (file|output): (.+?) -->\n```[a-z]*\n(.*?)```\n", re.M | re.S)


def normal(text):
    return re.sub(r"time: [0-9.]+ s", "time: T s", text)


def main():
    vostrel, src = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    copies = os.path.join(src, "tests", "tutorial")
    with open(os.path.join(src, "docs", "tutorial.md")) as f:
        page = f.read()
    faults = []
    quoted = set()
    work = tempfile.mkdtemp(prefix="vostrel-tutorial-")
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
    try:
        for kind, what, body in MARK.findall(page):
            if kind == "file":
                quoted.add(what)
                target = os.path.join(work, what)
                os.makedirs(os.path.dirname(target), exist_ok=True)
                with open(target, "w") as f:
                    f.write(body)
                copy = os.path.join(copies, what)
                if not os.path.isfile(copy):
                    faults.append(f"docs/tutorial.md quotes {what}, which tests/tutorial/ does not hold")
                elif open(copy).read() != body:
                    faults.append(f"docs/tutorial.md and tests/tutorial/{what} differ")
                continue
            words = what.split()
            if words[0] != "vostrel":
                faults.append(f"docs/tutorial.md: an output of {what!r}, which is no vostrel command")
                continue
            run = subprocess.run([vostrel] + words[1:], cwd=work, env=env, capture_output=True, text=True)
            if normal(run.stdout) != normal(body):
                faults.append(f"docs/tutorial.md: `{what}` printed\n{run.stdout}{run.stderr}\nwhere the page shows\n{body}")
        for base, _, files in os.walk(copies):
            for name in files:
                rel = os.path.relpath(os.path.join(base, name), copies)
                if rel not in quoted:
                    faults.append(f"tests/tutorial/{rel} is not on docs/tutorial.md")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
