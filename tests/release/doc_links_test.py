#!/usr/bin/env python3
"""Every reference to the docs leads somewhere: in the pages, the READMEs and
the sources, a link [text](page.md#anchor), a page named by its path under
docs/, and a section named after it (the path, a comma and the heading in
double quotes) each point to a page that is there and to a heading it has.
Prints each one that does not, as FILE:LINE: ..., and fails then.

    tests/release/doc_links_test.py [ROOT]
"""
import os
import re
import subprocess
import sys

root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
root = os.path.abspath(root)

LINK = re.compile(r"\[[^\]]*\]\(([^)\s]+)\)")
NAMED = re.compile(r"\bdocs/([\w.-]+\.md)\b(?:, \"([^\"]+)\")?")


def anchor(heading):
    """The anchor a heading gets: lower case, punctuation dropped, spaces to dashes."""
    text = re.sub(r"[`*_]", "", heading.strip().lower())
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


headings_of = {}


def headings(page):
    """The headings of a page (outside code blocks) and their anchors."""
    if page not in headings_of:
        titles, anchors, fence = set(), set(), False
        with open(page, encoding="utf-8") as f:
            for line in f:
                if line.startswith("```"):
                    fence = not fence
                elif not fence and re.match(r"#{1,6} ", line):
                    title = line.lstrip("#").strip()
                    titles.add(title)
                    anchors.add(anchor(title))
        headings_of[page] = (titles, anchors)
    return headings_of[page]


def tracked():
    out = subprocess.run(["git", "-C", root, "ls-files"], capture_output=True, text=True, check=True).stdout
    return [p for p in out.splitlines() if not p.startswith("content/") and not p.startswith("tests/fixtures/")
            and os.path.splitext(p)[1] in {".md", ".cpp", ".h", ".sh", ".py", ".cmake", ".txt", ".6", ".play"}]


faults = []
for rel in tracked():
    path = os.path.join(root, rel)
    if not os.path.isfile(path):
        continue
    with open(path, encoding="utf-8", errors="replace") as f:
        lines = f.read().split("\n")
    for number, line in enumerate(lines, 1):
        where = f"{rel}:{number}"
        if rel.endswith(".md"):
            for target in LINK.findall(line):
                if re.match(r"[a-z]+:", target):
                    continue  # an address, not a page
                page, _, name = target.partition("#")
                page = os.path.normpath(os.path.join(os.path.dirname(path), page)) if page else path
                if not os.path.isfile(page):
                    faults.append(f"{where}: link to {target}: no such file")
                elif name and page.endswith(".md") and name not in headings(page)[1]:
                    faults.append(f"{where}: link to {target}: {os.path.relpath(page, root)} has no such heading")
        for page_name, section in NAMED.findall(line):
            page = os.path.join(root, "docs", page_name)
            if not os.path.isfile(page):
                faults.append(f"{where}: docs/{page_name}: no such page")
            elif section and section not in headings(page)[0]:
                faults.append(f"{where}: docs/{page_name}, \"{section}\": the page has no such heading")

for fault in faults:
    print(fault)
if faults:
    print(f"{len(faults)} reference(s) to the docs lead nowhere")
    sys.exit(1)
