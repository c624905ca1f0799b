#!/usr/bin/env python3
"""Draws every picture of the game into content/pictures/ as SVG.

One style for the whole island: flat colours, a thick dark plum outline,
rounded corners and big shapes that still read on a small phone screen.
Only shapes the game's SVG reader draws are used (rect, circle, ellipse,
path, polygon, line; fills and strokes with opacity; no text, filters or
masks). Run it again after a change: python3 scripts/make_pictures.py
"""
import math
import os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "pictures")
INK = "#2b2233"

# The island's palette.
WOOD, WOOD_D, WOOD_L = "#a8683c", "#7a4a2a", "#c98d5a"
CREAM, PAPER = "#f4e6c8", "#fbf3df"
SEA, SEA_D, SEA_L = "#2f7f9a", "#1d4e6b", "#5fb3c9"
NIGHT, DUSK, DAWN = "#233a5e", "#e9a66b", "#f7d59a"
STONE, STONE_D, STONE_L = "#8c8f99", "#5e6270", "#b4b7c0"
GRASS, GRASS_D = "#6aa35a", "#4a7a40"
GOLD, GOLD_D = "#f2c14e", "#c98f1e"
RED, GREEN, BLUE = "#d9483b", "#3fae6a", "#3f78d9"
WALL, WALL_D = "#d9b98f", "#b8956a"

written = []
HEART = "M 64 112 C 10 76 8 36 34 24 C 50 16 62 28 64 40 C 66 28 78 16 94 24 C 120 36 118 76 64 112 Z"


def svg(name, w, h, body, px=None, view=(0, 0)):
    """Writes one picture; px scales its pixel size (the drawing keeps its
    viewBox), so big backgrounds stay light to hold in memory. `view`: the
    drawing's point at the picture's top left corner."""
    pw, ph = (w, h) if px is None else (int(w * px), int(h * px))
    text = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{pw}" height="{ph}" '
            f'viewBox="{view[0]} {view[1]} {w} {h}">\n{body}\n</svg>\n')
    with open(os.path.join(OUT, name + ".svg"), "w") as f:
        f.write(text)
    written.append(name + ".svg")


def st(fill, sw=6, stroke=INK, extra=""):
    s = f'fill="{fill}"'
    if sw:
        if 'stroke="' not in extra:  # an extra stroke colour replaces the ink
            s += f' stroke="{stroke}"'
        s += f' stroke-width="{sw}" stroke-linejoin="round" stroke-linecap="round"'
    return s + (" " + extra if extra else "")


def rect(x, y, w, h, fill, rx=0, sw=6, extra=""):
    return f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{rx}" {st(fill, sw, extra=extra)}/>'


def circle(cx, cy, r, fill, sw=6, extra=""):
    return f'<circle cx="{cx}" cy="{cy}" r="{r}" {st(fill, sw, extra=extra)}/>'


def ellipse(cx, cy, rx, ry, fill, sw=6, extra=""):
    return f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" {st(fill, sw, extra=extra)}/>'


def path(d, fill, sw=6, extra=""):
    return f'<path d="{d}" {st(fill, sw, extra=extra)}/>'


def poly(points, fill, sw=6, extra=""):
    pts = " ".join(f"{x},{y}" for x, y in points)
    return f'<polygon points="{pts}" {st(fill, sw, extra=extra)}/>'


def line(x1, y1, x2, y2, sw=6, color=INK):
    return (f'<line x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}" stroke="{color}" '
            f'stroke-width="{sw}" stroke-linecap="round"/>')


def star_points(cx, cy, r1, r2, n=5, turn=-90):
    pts = []
    for i in range(2 * n):
        r = r1 if i % 2 == 0 else r2
        a = math.radians(turn + i * 180 / n)
        pts.append((round(cx + r * math.cos(a), 1), round(cy + r * math.sin(a), 1)))
    return pts


# ---------------------------------------------------------------- backgrounds
# Rooms are 144 x 256 world units (1440 x 2560 in the drawing): the middle
# band of 81 units is what a landscape screen shows; a portrait phone sees
# the sky above and the floor below as well.
BW, BH = 1440, 2560
MID = (BH - 810) // 2  # top of the landscape band


# What a room shows beyond its own 144 units, out to halfway to the next
# room (rooms stand 200 apart): drawn by the room's own picture, whose
# colours and full-width bands reach that far outside its view, and shown by
# a strip of its own on either side (and above, where a room lies below
# another), so a glide between two rooms never crosses a band of nothing.
EXT = 600  # how far outside the room the wide bands reach, in the drawing
SIDE = 320  # a side strip: 28 units to the middle of the gap, 1 past it and 3 into the room
SIDE_L, SIDE_R = -290, BW - 30
EDGE = 10  # the unit a room's picture reaches past its top and its bottom


def wide(y, h, fill, extra=""):
    """A band across the room and out past its sides."""
    return rect(-EXT, y, BW + 2 * EXT, h, fill, sw=0, extra=extra)


def background(name, top, bottom, band, horizon=0.72, post=None, rock=None, above=False, strips=True):
    """A sky or wall colour above, a floor below, and the band's drawing;
    with the strips that carry it out to the rooms beside (and, `above`,
    up to the room over it). `post`: the colour of the wall's post that
    stands where this room's strip meets the next room's; `rock`, out of
    doors, the colour of the headland that rises there instead."""
    split = MID + int(810 * horizon)
    body = (rect(-EXT, -EXT, BW + 2 * EXT, split + EXT, top, sw=0)
            + rect(-EXT, split, BW + 2 * EXT, BH - split + EXT, bottom, sw=0) + "\n" + band)
    if post:
        # Half a post at each outer end; the room beside draws the other half.
        body += (rect(-220 - EXT, -EXT, EXT, BH + 2 * EXT, post, sw=0)
                 + rect(BW + 220, -EXT, EXT, BH + 2 * EXT, post, sw=0)
                 + line(-220, -EXT, -220, BH + EXT, 12) + line(BW + 220, -EXT, BW + 220, BH + EXT, 12))
    if rock:
        # Half a headland at each outer end, its top at the middle of the
        # gap, its foot on this room's ground; the room beside has the rest.
        for side in (-1, 1):
            edge = BW + 330 if side > 0 else -330
            at = (lambda dx: BW + dx) if side > 0 else (lambda dx: -dx)
            body += poly([(at(40), split + 4), (at(150), split - 200), (at(240), split - 290), (edge, split - 300),
                          (edge, BH + EXT), (at(40), BH + EXT)], rock, sw=10)
    if not strips:
        svg(name, BW, BH, body, px=0.5)
        return
    # A room's picture reaches a unit past its top and bottom: a view as
    # tall as the room (a phone held upright) that rests a fraction off its
    # middle still shows no row of nothing.
    svg(name, BW, BH + 2 * EDGE, body, px=0.5, view=(0, -EDGE))
    # The strips are flat colour at three fifths of the room's pixels.
    svg(name + "_left", SIDE, BH + 2 * EDGE, body, px=0.3, view=(SIDE_L, -EDGE))
    svg(name + "_right", SIDE, BH + 2 * EDGE, body, px=0.3, view=(SIDE_R, -EDGE))
    if above:
        # Across the room and both its strips, up to halfway to the room
        # above (300 apart, 256 tall: 22 units) with the overlap.
        svg(name + "_above", BW + 2 * 280 + 40, 460, body, px=0.2, view=(-300, -440))


def wall_room(name, wall, floor, band, planks=True, post=WOOD_D):
    extra = ""
    if planks:
        extra = "".join(rect(x, -EXT, 14, EXT + MID + 583, WALL_D if wall == WALL else STONE_D, sw=0, extra='opacity="0.35"')
                        for x in range(120 - 3 * 240, BW + 3 * 240, 240))
    background(name, wall, floor, extra + band, post=post)


def y(v):
    """A y in the landscape band, 0 at its top."""
    return MID + v


def backgrounds():
    # The keeper's bedroom: a rug (its window on the storm and its bed are
    # pictures of their own, which shake when they say no).
    wall_room("bg_start", WALL, WOOD_D, ellipse(720, y(700), 260, 40, RED, sw=8))
    # The kitchen: a stove, shelves, the skirting board with a mouse hole
    # (its window is a picture of its own).
    wall_room("bg_kitchen", "#e4c79a", "#8a5a3a",
              rect(80, y(110), 420, 24, WOOD) + rect(920, y(120), 360, 24, WOOD)
              + wide(y(560), 30, WOOD_D))
    # Inside the skirting: the mouse's cosy house, in cut-away.
    background("bg_mousehouse", "#6b4a33", "#4a3223",
               rect(160, y(180), 1120, 420, "#8a6244", rx=60, sw=12)
               + path(f"M 1140 {y(600)} L 1140 {y(420)} Q 1210 {y(340)} 1280 {y(420)} L 1280 {y(600)} Z", "#2a1c14")
               # the two far nooks lie deep in the dark, the two front ones in the light
               + "".join(rect(220 + i * 230, y(420), 190, 160, "#4a3020" if i < 2 else "#a47a56", rx=30) for i in range(4)),
               post=WOOD_D, above=True)
    # The study: panelled, with a desk lamp's warm wall.
    wall_room("bg_study", "#c9a27a", "#5a3a28",
              wide(y(80), 18, WOOD_D) + wide(y(540), 40, WOOD_D)
              + rect(980, y(150), 300, 200, "#e6d2a8", rx=8, sw=10))
    # The boathouse: planks, a slice of water through the open side.
    wall_room("bg_boathouse", "#9a7150", "#5e4330",
              rect(1040, y(60), 400 + EXT, 520, SEA_L, sw=0) + rect(1040, y(420), 400 + EXT, 160, SEA, sw=0)
              + line(1040, y(60), 1040, y(580), 16), planks=True)
    # The cove: sky, sea, sand.
    background("bg_cove", "#9fd0e4", "#e8d39a",
               wide(y(330), 250, SEA) + path(f"M 0 {y(330)} Q 720 {y(300)} 1440 {y(330)}", "none", sw=8)
               + line(-EXT, y(330), 0, y(330), 8) + line(BW, y(330), BW + EXT, y(330), 8)
               + path(f"M 860 {y(583)} L 980 {y(360)} L 1240 {y(360)} L 1240 {y(583)} Z", WOOD_L, sw=8)
               + circle(1200, y(110), 60, DAWN, sw=0), horizon=0.72, rock=STONE)
    # Below the waves.
    background("bg_underwater", SEA, "#c8b27a",
               rect(-EXT, -EXT, BW + 2 * EXT, EXT + MID + 60, SEA_L, sw=0, extra='opacity="0.45"')
               + "".join(ellipse(200 + i * 260, y(560), 90, 30, "#b39c66", sw=0) for i in range(5)),
               horizon=0.78, above=True)
    # The cliff: grass, the gorge, the lighthouse across it.
    background("bg_cliff", "#a9d4e8", GRASS,
               path(f"M 760 {y(583)} L 820 {y(810)} L 1000 {y(810)} L 1060 {y(583)} Z", "#3b3440", sw=8)
               + rect(1060, y(583), 380 + EXT, BH, GRASS, sw=0)
               + rect(1230, y(160), 90, 300, PAPER, rx=12) + rect(1230, y(250), 90, 40, RED, sw=0)
               + rect(1222, y(110), 106, 56, GOLD, rx=10), horizon=0.72, rock=STONE)
    # The lighthouse's foot, seen close: white and red bands, a rocky path.
    background("bg_lighthouse", "#b6dcec", STONE,
               rect(420, 0, 600, y(583), PAPER, sw=10) + rect(420, y(80), 600, 90, RED, sw=0)
               + rect(420, y(330), 600, 90, RED, sw=0), horizon=0.72, rock=STONE)
    # The panel beside the door, close up: riveted iron.
    background("bg_panel", STONE_D, "#3f4350",
               rect(220, y(100), 1000, 600, STONE, rx=40, sw=14)
               + "".join(circle(x, yy, 14, STONE_L, sw=4) for x in (270, 1170) for yy in (y(150), y(650))),
               horizon=0.95, post=STONE, above=True)
    # Inside the tower: a spiral stair, dark stone, drips from the roof.
    background("bg_stairwell", "#4c4a5c", "#2e2c3a",
               path(f"M 180 {y(720)} L 560 {y(560)} L 940 {y(400)} L 1260 {y(240)}", "none", sw=60,
                    extra='stroke-opacity="0.35"')
               + rect(1160, y(40), 200, 170, "#6d6a80", rx=30), horizon=0.9, post=STONE_D)
    # The gallery at the top: night sky, the great lamp's room, a railing.
    background("bg_gallery", NIGHT, STONE_D,
               "".join(circle(90 + (i * 373) % 1300, y(40 + (i * 97) % 300), 6, PAPER, sw=0) for i in range(16))
               + wide(y(400), 40, SEA_D)
               + "".join(rect(60 + i * 120, y(480), 14, 120, STONE_L, sw=0) for i in range(-4, 16))
               + wide(y(470), 18, STONE_L), horizon=0.74)
    # The mail boat's deck at dawn, the island far behind.
    background("bg_ending", DAWN, WOOD,
               wide(y(300), 200, SEA_L) + path(f"M 100 {y(300)} Q 260 {y(180)} 420 {y(300)} Z", GRASS_D, sw=6)
               + rect(300, y(160), 24, 80, PAPER, sw=4) + circle(1100, y(120), 90, "#ffe7b3", sw=0)
               + wide(y(500), 30, WOOD_D), horizon=0.62)
    # The keeper's logbook, where hints are written.
    background("bg_hints", "#5a3a28", "#5a3a28",
               # the desk's boards, under the book and out past the page
               "".join(rect(-EXT, yy, BW + 2 * EXT, 80, WOOD_D, sw=0, extra='opacity="0.45"')
                       for yy in range(-EXT + 40, BH + EXT, 160))
               + rect(170, y(40), 1100, 730, PAPER, rx=30, sw=14) + line(720, y(50), 720, y(760), 8)
               + "".join(line(230, y(140 + i * 56), 1210, y(140 + i * 56), 3, "#d8c8a8") for i in range(11)), post=WOOD_D, above=True)
    background("menu_background", NIGHT, SEA_D,
               rect(0, y(480), BW, 330, SEA, sw=0) + rect(1200, y(220), 100, 290, PAPER, rx=14, sw=8)
               + rect(1200, y(320), 100, 46, RED, sw=0) + rect(1190, y(160), 120, 66, GOLD, rx=12)
               + poly([(1310, y(190)), (1440, y(140)), (1440, y(240))], GOLD, sw=0, extra='opacity="0.35"')
               + "".join(circle(90 + (i * 293) % 900, y(40 + (i * 71) % 380), 6, PAPER, sw=0) for i in range(14)),
               horizon=0.59, strips=False)
    background("love", "#f7d7d7", "#f0b8c0", "", horizon=0.7, strips=False)


# ---------------------------------------------------------------- interface
def interface():
    # The consent and notification dialogs, which the engine draws itself.
    svg("dialog_shade", 16, 16, rect(0, 0, 16, 16, "#ffffff", sw=0))
    svg("dialog_panel", 760, 440, rect(4, 4, 752, 432, PAPER, rx=28, sw=8) + rect(22, 22, 716, 396, "none", rx=18, sw=3,
                                                                                   extra=f'stroke="{WALL_D}"'))
    svg("dialog_button", 260, 76, rect(3, 3, 254, 70, GREEN, rx=20, sw=5) + rect(14, 10, 232, 22, "#7fd39c", rx=11, sw=0))
    svg("black", 16, 16, rect(0, 0, 16, 16, "#000000", sw=0))
    svg("cog", 128, 128, circle(64, 64, 44, STONE_L, sw=8)
        + "".join(rect(56, 6, 16, 28, STONE_L, rx=4, extra=f'transform="rotate({a} 64 64)"') for a in range(0, 360, 45))
        + circle(64, 64, 38, STONE_L, sw=0) + circle(64, 64, 16, INK, sw=0))
    # The settings: three sliders on the back button's round plate.
    svg("settings", 128, 128, circle(64, 64, 56, CREAM, sw=8)
        + line(34, 42, 94, 42, 8) + line(34, 64, 94, 64, 8) + line(34, 86, 94, 86, 8)
        + circle(52, 42, 10, GOLD, sw=5) + circle(80, 64, 10, GOLD, sw=5) + circle(60, 86, 10, GOLD, sw=5))
    svg("back", 128, 128, circle(64, 64, 56, CREAM, sw=8)
        + path("M 78 32 L 42 64 L 78 96", "none", sw=14))
    # The eye of the HUD: held, it marks what can be tapped.
    svg("eye", 128, 128, circle(64, 64, 56, CREAM, sw=8)
        + path("M 18 64 Q 64 20 110 64 Q 64 108 18 64 Z", "#ffffff", sw=7)
        + circle(64, 64, 18, "#3f7fb0", sw=5) + circle(64, 64, 7, INK, sw=0))
    svg("hourglass", 120, 160, rect(20, 8, 80, 16, WOOD, rx=6) + rect(20, 136, 80, 16, WOOD, rx=6)
        + path("M 30 24 L 90 24 L 64 80 L 90 136 L 30 136 L 56 80 Z", "#dfeff5")
        + path("M 42 116 L 78 116 L 88 134 L 32 134 Z", GOLD, sw=0) + path("M 44 36 L 76 36 L 62 62 L 58 62 Z", GOLD, sw=0))
    svg("bar", 960, 160, rect(6, 6, 948, 148, WOOD_D, rx=40, sw=10) + rect(26, 22, 908, 116, WOOD, rx=30, sw=0))
    svg("slot", 128, 128, rect(8, 8, 112, 112, "none", rx=24, sw=10, extra=f'stroke="{GOLD}"'))
    for i, r in enumerate((20, 34, 46)):
        svg(f"sparkle_{i + 1}", 128, 128, poly(star_points(64, 64, r + 14, r * 0.35, 4), GOLD, sw=4,
                                                   extra=f'opacity="{1 - i * 0.25}"'))
    svg("sparkle", 128, 128, poly(star_points(64, 64, 58, 16, 4), GOLD, sw=4))
    svg("new_item_1", 160, 160, circle(80, 80, 40, "none", sw=10, extra=f'stroke="{GOLD}"'))
    svg("new_item_2", 160, 160, circle(80, 80, 58, "none", sw=8, extra=f'stroke="{GOLD}"'))
    svg("new_item_3", 160, 160, circle(80, 80, 74, "none", sw=5, extra=f'stroke="{GOLD}" opacity="0.5"'))
    coin_face = lambda w: ellipse(64, 64, w, 56, GOLD, sw=8) + ellipse(64, 64, max(4, w * 0.6), 36, "none", sw=5,
                                                                        extra=f'stroke="{GOLD_D}"')
    svg("coin", 128, 128, coin_face(56))
    for i, w in enumerate((56, 38, 12, 38)):
        svg(f"coin_{i + 1}", 128, 128, coin_face(w))
    svg("coin_slot", 128, 128, circle(64, 64, 52, "#000000", sw=6, extra='fill-opacity="0.25" stroke-dasharray="10 8"'))
    svg("coin_yellow", 128, 128, coin_face(56))
    svg("coin_red", 128, 128, ellipse(64, 64, 56, 56, RED, sw=8) + line(40, 40, 88, 88, 10) + line(88, 40, 40, 88, 10))
    svg("hint_button", 160, 160, rect(24, 16, 112, 128, "#6b3a2a", rx=14, sw=8) + rect(40, 30, 84, 100, PAPER, rx=6, sw=4)
        + path("M 66 58 Q 66 42 82 42 Q 98 42 98 58 Q 98 70 82 74 L 82 88", "none", sw=9) + circle(82, 106, 6, INK, sw=0))
    svg("buy_up", 320, 120, rect(8, 8, 304, 104, GREEN, rx=40, sw=8) + rect(28, 18, 264, 34, "#7fd39c", rx=17, sw=0)
        + ellipse(70, 60, 26, 26, GOLD, sw=6) + path("M 150 60 L 270 60 M 240 36 L 270 60 L 240 84", "none", sw=10))
    svg("buy_down", 320, 120, rect(8, 16, 304, 96, STONE, rx=40, sw=8)
        + ellipse(70, 64, 26, 26, STONE_L, sw=6) + path("M 150 64 L 270 64 M 240 40 L 270 64 L 240 88", "none", sw=10))
    svg("button", 480, 100, rect(4, 4, 472, 92, WOOD, rx=30, sw=6) + rect(18, 12, 444, 30, WOOD_L, rx=15, sw=0))
    svg("panel", 480, 320, rect(6, 6, 468, 308, PAPER, rx=24, sw=8))
    svg("logo", 256, 256, circle(128, 128, 118, NIGHT, sw=8) + rect(104, 70, 48, 130, PAPER, rx=8)
        + rect(104, 110, 48, 22, RED, sw=0) + rect(96, 44, 64, 34, GOLD, rx=8)
        + poly([(160, 60), (246, 30), (246, 100)], GOLD, sw=0, extra='opacity="0.6"')
        + path("M 20 196 Q 128 170 236 196 L 236 236 Q 128 260 20 236 Z", SEA, sw=0))
    svg("star", 128, 128, poly(star_points(64, 66, 58, 24), GOLD))
    svg("people", 128, 128, circle(44, 44, 20, BLUE) + path("M 10 110 Q 44 60 78 110 Z", BLUE)
        + circle(88, 50, 18, SEA_L) + path("M 58 112 Q 88 70 118 112 Z", SEA_L))
    svg("bubble", 128, 128, path("M 20 30 Q 20 14 36 14 L 92 14 Q 108 14 108 30 L 108 76 Q 108 92 92 92 L 50 92 L 26 114 L 32 92 Q 20 90 20 76 Z", SEA_L))
    svg("envelope", 128, 128, rect(12, 28, 104, 72, PAPER, rx=8) + path("M 14 32 L 64 72 L 114 32", "none", sw=6))
    svg("bell", 128, 128, path("M 30 90 Q 30 30 64 26 Q 98 30 98 90 Z", GOLD) + rect(20, 88, 88, 12, GOLD_D, rx=6)
        + circle(64, 108, 10, GOLD_D) + circle(64, 22, 8, GOLD_D))
    svg("heart", 128, 128, path(HEART, "#e0506a"))
    svg("share", 128, 128, circle(36, 64, 16, SEA_L) + circle(92, 32, 16, SEA_L) + circle(92, 96, 16, SEA_L)
        + line(50, 56, 78, 40, 8) + line(50, 72, 78, 88, 8))
    svg("share_score", 128, 128, rect(16, 28, 96, 76, STONE_L, rx=12) + circle(64, 66, 22, SEA_L) + rect(40, 16, 30, 16, STONE_L, rx=4))
    svg("pointer", 64, 64, path("M 8 6 L 8 50 L 20 40 L 30 60 L 38 56 L 28 36 L 44 36 Z", PAPER, sw=4))
    for i, r in enumerate((14, 26, 38)):
        svg(f"tap_{i + 1}", 96, 96, circle(48, 48, r, "none", sw=6 - i, extra=f'stroke="{PAPER}" opacity="{0.9 - i * 0.3}"'))
    svg("lid", 64, 64, rect(0, 0, 64, 64, "#120c16", sw=0))
    svg("hand", 128, 128, path("M 40 120 L 40 60 Q 40 48 50 48 Q 60 48 60 60 L 60 20 Q 60 8 70 8 Q 80 8 80 20 L 80 60 "
                               "L 96 62 Q 110 66 108 84 L 102 120 Z", "#f1c9a5"))
    svg("drag_hand", 128, 128, path("M 40 120 L 40 60 Q 40 48 50 48 Q 60 48 60 60 L 60 20 Q 60 8 70 8 Q 80 8 80 20 L 80 60 "
                                    "L 96 62 Q 110 66 108 84 L 102 120 Z", "#f1c9a5")
        + path("M 14 30 L 30 14 M 14 30 L 30 46 M 14 30 L 44 30", "none", sw=6))
    for name, d in (("arrow_left", "M 84 20 L 36 64 L 84 108"), ("arrow_right", "M 44 20 L 92 64 L 44 108"),
                    ("arrow_up", "M 20 84 L 64 36 L 108 84"), ("arrow_down", "M 20 44 L 64 92 L 108 44")):
        svg(name, 128, 128, circle(64, 64, 58, CREAM, sw=8, extra='opacity="0.9"') + path(d, "none", sw=16))
    svg("score_board", 960, 400, rect(8, 8, 944, 384, WOOD, rx=40, sw=10) + rect(36, 34, 888, 332, WOOD_D, rx=26, sw=0))
    svg("banner", 960, 200, rect(8, 8, 944, 184, RED, rx=30, sw=10) + rect(30, 24, 900, 40, "#ec7a6e", rx=20, sw=0))
    svg("share_card", 512, 512, rect(0, 0, 512, 512, NIGHT, sw=0) + rect(216, 120, 80, 240, PAPER, rx=10, sw=8)
        + rect(216, 190, 80, 36, RED, sw=0) + rect(204, 80, 104, 54, GOLD, rx=12, sw=8)
        + poly([(308, 100), (512, 30), (512, 180)], GOLD, sw=0, extra='opacity="0.5"')
        + rect(0, 380, 512, 132, SEA, sw=0) + path("M 120 420 L 390 420 L 350 470 L 160 470 Z", WOOD, sw=8))


# ---------------------------------------------------------------- things in the rooms
def things():
    # Bedroom. The window and the bed stand where the room's picture had
    # them, drawn in its coordinates.
    svg("bedroom_window", 320, 260, rect(140, y(130), 300, 240, NIGHT, rx=10, sw=14) + line(290, y(130), 290, y(370), 10)
        + line(140, y(250), 440, y(250), 10), view=(130, y(120)))
    svg("bed", 460, 220, rect(520, y(470), 420, 110, "#6b8fb8", rx=20) + rect(520, y(420), 120, 80, PAPER, rx=20)
        + rect(500, y(380), 40, 200, WOOD), view=(490, y(370)))
    svg("chest_closed", 256, 192, rect(8, 60, 240, 124, WOOD, rx=8, sw=8)
        + path("M 8 64 Q 8 8 128 8 Q 248 8 248 64 Z", WOOD_L, sw=8) + rect(112, 54, 32, 40, GOLD, rx=4, sw=5))
    svg("chest_open", 256, 192, path("M 20 62 L 40 4 L 216 4 L 236 62 Z", WOOD_D, sw=8)
        + rect(8, 60, 240, 124, WOOD, rx=8, sw=8) + rect(24, 66, 208, 22, "#3b2516", sw=0))
    svg("key", 128, 128, circle(36, 64, 24, GOLD, sw=7) + circle(36, 64, 9, PAPER, sw=4)
        + rect(58, 58, 60, 12, GOLD, rx=4, sw=6) + rect(94, 66, 10, 18, GOLD, sw=5) + rect(108, 66, 10, 14, GOLD, sw=5))
    svg("letter", 128, 128, rect(16, 28, 96, 72, PAPER, rx=4, sw=6, extra='transform="rotate(-8 64 64)"')
        + line(34, 50, 90, 44, 4) + line(36, 64, 92, 58, 4) + line(38, 78, 80, 74, 4))
    svg("letter_open", 800, 560, rect(10, 10, 780, 540, PAPER, rx=16, sw=10))
    svg("door_locked", 256, 448, rect(8, 8, 240, 432, WOOD, rx=20, sw=8) + rect(36, 36, 184, 170, WOOD_L, rx=10, sw=5)
        + rect(36, 236, 184, 176, WOOD_L, rx=10, sw=5) + circle(206, 226, 12, GOLD, sw=5) + rect(196, 248, 20, 30, INK, rx=4, sw=0))
    for i, w in enumerate((180, 100, 30)):
        svg(f"door_open_{i + 1}", 256, 448, rect(8, 8, 240, 432, "#1c1420", rx=20, sw=8)
            + rect(8, 8, w + 20, 432, WOOD, rx=12, sw=8))
    svg("door_open", 256, 448, rect(8, 8, 240, 432, "#1c1420", rx=20, sw=8) + rect(8, 8, 40, 432, WOOD, rx=12, sw=8)
        + path("M 120 440 L 140 340 L 200 340 L 240 440 Z", DAWN, sw=0, extra='opacity="0.4"'))
    svg("candle", 96, 160, rect(30, 70, 36, 80, CREAM, rx=6) + ellipse(48, 150, 44, 10, STONE_L)
        + path("M 48 20 Q 64 48 48 64 Q 32 48 48 20 Z", GOLD, sw=4))
    svg("frame_empty", 192, 224, rect(8, 8, 176, 208, GOLD_D, rx=10, sw=8) + rect(30, 30, 132, 164, "#cdbb9a", sw=5))
    svg("portrait", 192, 224, rect(8, 8, 176, 208, GOLD_D, rx=10, sw=8) + rect(30, 30, 132, 164, "#9fd0e4", sw=5)
        + circle(96, 92, 32, "#f1c9a5", sw=5) + path("M 60 90 Q 62 46 96 50 Q 130 46 132 90 Q 118 60 96 64 Q 74 60 60 90 Z", STONE_L, sw=4)
        + path("M 46 194 Q 52 130 96 128 Q 140 130 146 194 Z", RED, sw=5))
    # Kitchen. The window, where the room's picture had it.
    svg("kitchen_window", 300, 220, rect(560, y(120), 280, 200, "#cfe3ea", rx=10, sw=12)
        + line(700, y(120), 700, y(320), 10), view=(550, y(110)))
    # The flue rises from the back left of the top, leaving the right of it
    # free for the kettle.
    svg("stove", 320, 320, rect(16, 60, 288, 250, "#3f3a4a", rx=18, sw=8) + rect(60, 150, 200, 120, "#1c1820", rx=14, sw=6)
        + rect(0, 40, 320, 34, "#5a5468", rx=10, sw=8) + rect(28, 0, 64, 44, "#3f3a4a", sw=8))
    for i, k in enumerate((0, 1, 2)):
        svg(f"fire_{i + 1}", 160, 128, path(f"M 20 120 Q {30 + k * 6} 40 60 {60 - k * 10} Q 70 {20 + k * 8} 84 70 Q {100 - k * 4} 10 "
                                            f"118 {40 + k * 10} Q 140 80 140 120 Z", "#f28a2e", sw=5)
            + path("M 50 120 Q 60 80 80 90 Q 96 70 108 120 Z", GOLD, sw=0))
    svg("kettle", 192, 160, ellipse(96, 100, 70, 52, "#4a86a8", sw=8) + rect(76, 34, 40, 18, "#4a86a8", rx=6, sw=6)
        + path("M 160 86 L 186 60", "none", sw=12) + path("M 50 60 Q 96 10 142 60", "none", sw=8))
    for i in range(4):
        svg(f"steam_{i + 1}", 160, 200, "".join(circle(80 + 26 * math.sin(i + k), 170 - 40 * k - 8 * i, 18 + 6 * k, "#ffffff", sw=0,
                                                           extra=f'opacity="{0.7 - 0.15 * k}"') for k in range(4)))
    svg("window_writing", 280, 200, "".join(circle(40 + i * 50, 100, 16, "#ffffff" if i in (0, 3) else "none", sw=6,
                                                   extra='stroke="#ffffff" opacity="0.9"') for i in range(5))
        + path("M 30 160 L 250 160", "none", sw=6, extra='stroke="#ffffff" opacity="0.8"'))
    svg("breadbin_closed", 224, 160, path("M 12 150 L 12 70 Q 12 12 112 12 Q 212 12 212 70 L 212 150 Z", RED, sw=8)
        + rect(90, 40, 44, 14, GOLD, rx=6, sw=4))
    # Open: the lid tipped back, the loaf inside.
    svg("breadbin_open", 224, 192, path("M 12 182 L 12 102 L 212 102 L 212 182 Z", RED, sw=8)
        + ellipse(112, 100, 70, 26, "#d9a05b", sw=6)
        + path("M 20 96 Q 40 10 150 14 Q 200 18 204 40 Q 120 30 60 96 Z", RED, sw=8))
    svg("ice", 144, 112, rect(8, 8, 128, 96, "#e4f6fc", rx=18, sw=6, extra='opacity="0.8"')
        + path("M 30 30 L 56 24 M 30 46 L 44 42", "none", sw=6, extra='stroke="#ffffff"'))
    svg("mousehole", 160, 160, path("M 10 156 L 10 80 Q 80 0 150 80 L 150 156 Z", "#1c120c", sw=8))
    svg("mouse", 160, 128, ellipse(80, 84, 52, 36, STONE_L, sw=7) + circle(120, 60, 22, STONE_L, sw=6)
        + circle(126, 38, 14, "#f0b8c0", sw=5) + circle(130, 58, 5, INK, sw=0) + path("M 28 90 Q 0 100 10 120", "none", sw=6))
    svg("mirror", 128, 128, ellipse(64, 50, 40, 44, "#cfe7f0", sw=8) + rect(56, 90, 16, 34, WOOD, rx=6, sw=6)
        + path("M 46 30 Q 54 20 66 22", "none", sw=5, extra='stroke="#ffffff"'))
    svg("top_mirror", 480, 160, rect(10, 10, 460, 140, "#cfe7f0", rx=30, sw=10) + rect(0, 0, 480, 26, WOOD, rx=10, sw=6))
    # A brass hook screwed to the wall: its plate, and a thick curl that
    # turns up to a ball, so it never reads as a stroke of a letter.
    hook_curl = "M 32 16 L 32 38 Q 32 58 46 56 Q 56 54 56 42"
    svg("hook", 64, 64, rect(16, 3, 32, 16, GOLD_D, rx=6, sw=5) + circle(24, 11, 2.5, INK, sw=0) + circle(40, 11, 2.5, INK, sw=0)
        + path(hook_curl, "none", sw=14) + path(hook_curl, "none", sw=0, extra=f'stroke="{GOLD}" stroke-width="6" stroke-linecap="round"')
        + circle(56, 42, 6, GOLD, sw=4))
    # Twigs the mouse wove across its two far nooks: what lies behind them
    # is out of reach. 16 drawing units to a world unit; the nooks' middles at
    # 168 and 536.
    twig = lambda x1, y1, x2, y2: line(x1, y1, x2, y2, 22) + line(x1, y1, x2, y2, 11, "#a07a4a")
    svg("nook_twigs", 704, 224, "".join(twig(x, 20, x + 10, 210) for mid in (168, 536) for x in (mid - 110, mid - 38, mid + 38, mid + 110))
        + twig(20, 40, 330, 52) + twig(374, 52, 684, 40) + twig(24, 190, 320, 180) + twig(380, 180, 680, 190))
    for gem, col in (("ruby", RED), ("emerald", GREEN), ("sapphire", BLUE)):
        svg(f"gem_{gem}", 128, 128, poly([(64, 10), (112, 48), (64, 118), (16, 48)], col, sw=7)
            + poly([(64, 10), (88, 48), (64, 118), (40, 48)], "#ffffff", sw=0, extra='opacity="0.25"'))
    # Study.
    svg("bookshelf", 640, 480, rect(8, 8, 624, 464, WOOD_D, rx=14, sw=10) + rect(30, 30, 580, 420, "#4a2e1e", sw=0)
        + rect(30, 300, 580, 22, WOOD, sw=5))
    # The compartment under the shelf: a wooden frame round a dark recess,
    # its top in shadow.
    svg("shelf_niche", 640, 256, rect(8, 8, 624, 240, WOOD_D, rx=14, sw=10) + rect(34, 30, 572, 196, "#2a1a10", rx=6, sw=6)
        + rect(38, 34, 564, 40, "#000000", sw=0, extra='opacity="0.35"'))
    for col, name in ((RED, "red"), (GREEN, "green"), (BLUE, "blue"), (GOLD, "gold"), ("#8a5ab0", "violet")):
        svg(f"book_in_{name}", 80, 240, rect(6, 6, 68, 228, col, rx=6, sw=6) + rect(6, 40, 68, 14, GOLD_D, sw=0)
            + rect(6, 190, 68, 14, GOLD_D, sw=0))
        svg(f"book_out_{name}", 100, 260, rect(6, 6, 88, 248, col, rx=8, sw=6) + rect(6, 40, 88, 16, GOLD_D, sw=0)
            + rect(6, 204, 88, 16, GOLD_D, sw=0) + rect(14, 14, 10, 232, "#ffffff", sw=0, extra='opacity="0.3"'))
    svg("rag", 128, 128, path("M 14 80 Q 30 30 70 40 Q 110 20 116 70 Q 100 110 60 104 Q 20 116 14 80 Z", "#6e6a5a", sw=6)
        + path("M 40 70 Q 64 56 90 70", "none", sw=4))
    svg("drawer_closed", 256, 96, rect(6, 6, 244, 84, WOOD, rx=8, sw=7) + rect(104, 36, 48, 14, GOLD, rx=6, sw=4))
    svg("drawer_open", 256, 128, rect(6, 30, 244, 92, WOOD, rx=8, sw=7) + rect(20, 6, 216, 36, "#3b2516", sw=6))
    svg("desk", 640, 320, rect(10, 10, 620, 50, WOOD_L, rx=10, sw=8) + rect(40, 60, 60, 250, WOOD, sw=8)
        + rect(400, 60, 220, 250, WOOD, sw=8))
    svg("bird_toy", 96, 192, circle(48, 40, 22, RED, sw=6) + rect(40, 60, 16, 80, "#cfe7f0", sw=5)
        + ellipse(48, 150, 26, 20, "#cfe7f0", sw=6) + rect(26, 170, 44, 16, WOOD, sw=5) + poly([(68, 40), (92, 46), (68, 50)], GOLD, sw=4))
    svg("note", 128, 128, rect(18, 18, 92, 92, "#fff3a8", rx=4, sw=6) + line(34, 48, 94, 48, 4) + line(34, 66, 94, 66, 4))
    # Boathouse.
    svg("cubby", 320, 320, rect(8, 8, 304, 304, "#3b2516", rx=24, sw=10))
    svg("rope_h", 640, 32, rect(4, 6, 632, 20, "#d8b878", rx=10, sw=5)
        + "".join(line(20 + i * 30, 8, 36 + i * 30, 24, 4) for i in range(20)))
    svg("rope_v", 32, 640, rect(6, 4, 20, 632, "#d8b878", rx=10, sw=5)
        + "".join(line(8, 20 + i * 30, 24, 36 + i * 30, 4) for i in range(20)))
    svg("knot", 128, 128, circle(64, 64, 44, "#d8b878", sw=8) + path("M 30 50 Q 64 90 98 50 M 30 78 Q 64 38 98 78", "none", sw=6))
    svg("sea_heart", 128, 128, path(HEART, "#ff7fa0", sw=7) + path("M 40 50 Q 52 36 62 52", "none", sw=5, extra='stroke="#ffffff"'))
    svg("drum", 224, 224, ellipse(112, 60, 92, 34, CREAM, sw=8) + path("M 20 60 L 20 170 Q 112 214 204 170 L 204 60", RED, sw=8)
        + path("M 20 60 L 64 190 L 112 80 L 160 190 L 204 60", "none", sw=5))
    svg("crabpot", 224, 192, path("M 16 180 L 30 40 Q 112 0 194 40 L 208 180 Z", "#6e8a9a", sw=8)
        + "".join(line(40 + i * 30, 40, 40 + i * 30, 176, 4) for i in range(6)))
    svg("buoy", 128, 160, path("M 24 120 Q 24 40 64 30 Q 104 40 104 120 Z", RED, sw=7) + rect(24, 70, 80, 20, PAPER, sw=0)
        + rect(58, 6, 12, 30, STONE_D, sw=5))
    svg("lantern_hanging", 96, 160, line(48, 0, 48, 40, 6) + rect(22, 40, 52, 90, GOLD, rx=10, sw=7) + rect(34, 56, 28, 56, "#fff2b8", sw=0))
    # Cove.
    cave = "M 8 412 L 8 150 Q 8 8 128 8 Q 248 8 248 150 L 248 412 Z"
    svg("cave_dark", 256, 416, path(cave, STONE_D, sw=8) + path("M 40 412 L 40 170 Q 40 50 128 50 Q 216 50 216 170 L 216 412 Z",
                                                                 "#0d0a10", sw=6))
    svg("cave_lit", 256, 416, path(cave, STONE_D, sw=8) + path("M 40 412 L 40 170 Q 40 50 128 50 Q 216 50 216 170 L 216 412 Z",
                                                                "#5a3a22", sw=6)
        + ellipse(128, 300, 60, 90, "#f2a24a", sw=0, extra='opacity="0.7"') + path("M 110 412 L 128 250 L 146 412 Z", DAWN, sw=0))
    svg("driftwood", 256, 96, path("M 10 60 Q 60 30 140 40 Q 220 30 246 50 Q 230 70 150 66 Q 70 80 10 60 Z", "#b08a66", sw=7)
        + path("M 100 46 L 120 20", "none", sw=8))
    svg("stick", 128, 128, line(20, 110, 108, 18, 16, "#b08a66") + line(20, 110, 108, 18, 4))
    # A torch: a pale handle outlined in ink and a light rag wound round its
    # head with dark turns, which stand out on the bar's wood.
    def torch(x1, y1, x2, y2):
        a = math.degrees(math.atan2(y2 - y1, x2 - x1))
        return (line(x1, y1, x2, y2, 30) + line(x1, y1, x2, y2, 18, WOOD_L)
                + f'<g transform="translate({x2} {y2}) rotate({a:.1f})">'
                + rect(-26, -25, 54, 50, "#e8dcb8", rx=16, sw=7)
                + path("M -12 -22 Q -4 0 -12 22 M 4 -23 Q 12 0 4 23", "none", sw=5)
                + path("M 16 -20 Q 26 0 16 20", "none", sw=0, extra='stroke="#7a6a50" stroke-width="6" stroke-linecap="round"')
                + '</g>')
    svg("torch_item", 128, 128, torch(18, 118, 78, 46))
    svg("torch_lit", 128, 160, torch(34, 154, 84, 84)
        + path("M 90 4 Q 126 40 106 64 Q 92 76 76 66 Q 56 40 90 4 Z", "#f28a2e", sw=5)
        + path("M 90 34 Q 104 50 96 62 Q 90 66 84 62 Q 78 50 90 34 Z", GOLD, sw=0))
    # The heron flying off: its neck drawn in, its legs trailing, facing
    # `d` (1 right, -1 left), its wings at `tip` (their far end's height).
    def heron_flying(d, tip):
        x = lambda v: 128 + d * v
        wing = lambda dy, col: path(f"M {x(26)} 92 Q {x(16)} {(92 + tip) / 2 + dy} {x(-22)} {tip + dy} "
                                    f"Q {x(-56)} {(100 + tip) / 2 + dy} {x(-48)} 100 Z", col, sw=6)
        return (wing(-8, STONE) + line(x(-46), 104, x(-120), 116, 6) + line(x(-46), 110, x(-116), 124, 6)
                + ellipse(128, 100, 60, 24, STONE_L, sw=7)
                + path(f"M {x(48)} 94 Q {x(70)} 70 {x(80)} 80", "none", sw=16) + path(f"M {x(48)} 94 Q {x(70)} 70 {x(80)} 80", "none", sw=0,
                                                                                extra=f'stroke="{STONE_L}" stroke-width="7" stroke-linecap="round"')
                + circle(x(84), 78, 14, STONE_L, sw=5) + poly([(x(94), 72), (x(136), 82), (x(94), 86)], GOLD, sw=4)
                + circle(x(88), 74, 3, INK, sw=0) + path(f"M {x(76)} 70 L {x(60)} 62", "none", sw=4)
                + wing(0, PAPER))
    svg("heron_glide", 256, 192, heron_flying(1, 40))
    for name, tip in (("up", 6), ("level", 46), ("down", 178)):
        svg(f"heron_{name}", 256, 192, heron_flying(-1, tip))
    # Half way round: towards the player, both wings raised.
    svg("heron_turn", 256, 192, path("M 118 92 Q 70 70 24 20 Q 60 84 110 112 Z", STONE, sw=6)
        + path("M 138 92 Q 186 70 232 20 Q 196 84 146 112 Z", PAPER, sw=6)
        + line(120, 126, 112, 176, 6) + line(136, 126, 144, 176, 6) + ellipse(128, 104, 28, 30, STONE_L, sw=7)
        + circle(128, 62, 15, STONE_L, sw=5) + poly([(120, 66), (128, 96), (136, 66)], GOLD, sw=4)
        + circle(122, 58, 3, INK, sw=0) + circle(134, 58, 3, INK, sw=0))
    svg("shell", 160, 128, path("M 16 110 Q 10 30 80 16 Q 150 30 144 110 Z", "#f5c6b0", sw=7)
        + "".join(line(80, 110, 30 + i * 25, 40, 4) for i in range(5)))
    svg("ladder", 160, 320, rect(20, 0, 16, 320, WOOD, sw=6) + rect(124, 0, 16, 320, WOOD, sw=6)
        + "".join(rect(30, 30 + i * 60, 100, 14, WOOD_L, sw=5) for i in range(5)))
    svg("wreck", 480, 200, path("M 20 60 L 460 60 L 400 180 L 80 180 Z", WOOD, sw=8) + line(120, 60, 200, 180, 6)
        + path("M 300 60 L 300 10", "none", sw=10))
    svg("cloud", 320, 160, ellipse(160, 100, 140, 46, "#ffffff", sw=6) + ellipse(110, 76, 60, 46, "#ffffff", sw=0)
        + ellipse(190, 64, 70, 52, "#ffffff", sw=0))
    # Underwater.
    for i in range(3):
        svg(f"fish_{i + 1}", 160, 96, ellipse(70, 48, 50, 28, GOLD, sw=6)
            + poly([(116, 48), (152, 20 + i * 8), (152, 76 - i * 8)], GOLD_D, sw=5) + circle(44, 40, 6, INK, sw=0))
    svg("seaweed", 96, 320, path("M 48 316 Q 10 240 48 170 Q 86 100 48 10", "none", sw=22, extra=f'stroke="{GRASS_D}"'))
    svg("clam_closed", 320, 192, path("M 16 120 Q 160 -10 304 120 Q 160 170 16 120 Z", "#c7a0d8", sw=8)
        + "".join(line(160, 150, 40 + i * 60, 70, 4) for i in range(5)))
    svg("clam_open", 320, 256, path("M 16 120 Q 160 -40 304 120 Z", "#c7a0d8", sw=8)
        + path("M 16 140 Q 160 270 304 140 Z", "#b38ac4", sw=8) + ellipse(160, 160, 60, 20, "#e8d6f0", sw=0))
    svg("boot", 160, 192, path("M 40 10 L 100 10 L 100 120 L 150 140 L 150 180 L 30 180 Z", "#5a4a3a", sw=8))
    svg("bubbles", 96, 160, "".join(circle(40 + 20 * math.sin(k), 140 - k * 36, 8 + k * 3, "none", sw=4,
                                           extra='stroke="#e8f6fb"') for k in range(4)))
    # Cliff.
    svg("standing_stone", 320, 480, path("M 40 470 L 60 60 Q 160 -20 260 60 L 280 470 Z", STONE, sw=10)
        + "".join(circle(160, 170 + i * 90, 30, "#4a4e5a", sw=6) for i in range(3)))
    svg("socket_glow", 96, 96, circle(48, 48, 40, GOLD, sw=0, extra='opacity="0.6"'))
    svg("sun_emblem", 160, 160, circle(80, 80, 40, GOLD, sw=7)
        + "".join(line(80 + 52 * math.cos(math.radians(a)), 80 + 52 * math.sin(math.radians(a)),
                       80 + 72 * math.cos(math.radians(a)), 80 + 72 * math.sin(math.radians(a)), 8) for a in range(0, 360, 45)))
    svg("rainbow_bridge", 640, 320, "".join(path(f"M {20 + i * 22} 320 Q 320 {-40 + i * 44} {620 - i * 22} 320", "none", sw=24,
                                                 extra=f'stroke="{c}"')
                                            for i, c in enumerate((RED, "#f28a2e", GOLD, GREEN, BLUE, "#8a5ab0"))))
    svg("nest", 192, 128, ellipse(96, 84, 84, 36, "#8a6a40", sw=7) + ellipse(96, 70, 60, 18, "#5a4028", sw=0)
        + ellipse(80, 64, 16, 20, CREAM, sw=4) + ellipse(110, 64, 16, 20, CREAM, sw=4))
    svg("gull", 160, 96, path("M 10 50 Q 40 16 80 50 Q 120 16 150 50", "none", sw=9))
    # A gull sitting, seen from the side, facing left: white with a grey
    # back, a yellow beak and pink feet.
    svg("gull_sitting", 160, 96, line(70, 80, 66, 92, 5, "#e98a7a") + line(90, 80, 94, 92, 5, "#e98a7a")
        + poly([(104, 52), (156, 40), (150, 60), (112, 74)], STONE_D, sw=5)
        + ellipse(82, 62, 40, 22, "#ffffff", sw=6) + path("M 62 50 Q 98 38 140 50 Q 112 70 70 64 Z", STONE_L, sw=5)
        + circle(40, 36, 18, "#ffffff", sw=5) + poly([(24, 34), (2, 42), (24, 44)], GOLD, sw=4) + circle(36, 32, 3.5, INK, sw=0))
    # Lighthouse.
    svg("iron_door", 256, 448, path("M 8 440 L 8 120 Q 128 -20 248 120 L 248 440 Z", STONE_D, sw=8)
        + "".join(circle(40 + i * 58, 200, 8, STONE_L, sw=3) for i in range(4)) + rect(110, 250, 36, 60, INK, rx=6, sw=0))
    svg("iron_door_open", 256, 448, path("M 8 440 L 8 120 Q 128 -20 248 120 L 248 440 Z", "#14101a", sw=8)
        + path("M 40 440 L 60 300 L 200 300 L 220 440 Z", "#f28a2e", sw=0, extra='opacity="0.25"'))
    svg("panel_small", 160, 160, rect(8, 8, 144, 144, STONE, rx=16, sw=7)
        + "".join(circle(32 + i * 24, 80, 9, "#3f4350", sw=3) for i in range(5)))
    svg("lamp_off", 160, 160, circle(80, 80, 64, "#3f4350", sw=8) + circle(80, 80, 40, "#55596a", sw=0))
    for i, g in enumerate(("#ffe18a", "#fff2c4", "#ffd25a")):
        svg(f"lamp_on_{i + 1}", 160, 160, circle(80, 80, 64, GOLD, sw=8) + circle(80, 80, 40 - i * 6, g, sw=0))
    svg("reset_button", 160, 160, circle(80, 80, 60, RED, sw=8) + path("M 52 80 A 28 28 0 1 0 80 52", "none", sw=10)
        + poly([(70, 36), (92, 52), (70, 68)], INK, sw=0))
    svg("brick", 160, 80, rect(6, 6, 148, 68, "#b05a40", rx=8, sw=6))
    svg("bricks", 160, 160, rect(6, 10, 148, 68, "#b05a40", rx=8, sw=6) + rect(6, 84, 148, 68, "#a34f38", rx=8, sw=6))
    # Stairwell.
    svg("bracket", 96, 128, rect(30, 10, 36, 24, STONE_L, sw=6) + rect(40, 30, 16, 90, STONE_L, sw=6))
    svg("drip", 64, 96, path("M 32 6 Q 58 56 52 72 Q 44 92 32 92 Q 20 92 12 72 Q 6 56 32 6 Z", SEA_L, sw=5))
    svg("puddle", 224, 64, ellipse(112, 32, 104, 22, SEA_L, sw=6))
    svg("darkness", 64, 64, rect(0, 0, 64, 64, "#07050a", sw=0))
    for i in range(4):
        svg(f"wick_{i + 1}", 192, 192, rect(56, 120, 80, 60, GOLD_D, rx=10, sw=7)
            + (path(f"M 96 {100 - i * 22} Q {120 + i * 6} {110 - i * 10} 110 120 L 82 120 Q {72 - i * 6} {110 - i * 10} 96 {100 - i * 22} Z",
                    "#f28a2e", sw=5) if i else circle(96, 112, 8, INK, sw=0)))
    for i, r in enumerate((20, 34, 46, 52)):
        svg(f"smoke_{i + 1}", 128, 128, circle(64, 64 - i * 6, r, STONE_L, sw=0, extra=f'opacity="{0.9 - i * 0.2}"'))
    # Gallery.
    svg("great_lamp_cold", 320, 320, rect(60, 200, 200, 100, STONE_D, rx=14, sw=8) + ellipse(160, 140, 100, 90, "#5d6f80", sw=8))
    svg("great_lamp_lit", 320, 320, rect(60, 200, 200, 100, STONE_D, rx=14, sw=8) + ellipse(160, 140, 100, 90, GOLD, sw=8)
        + ellipse(160, 140, 60, 54, "#fff2c4", sw=0))
    svg("beam", 640, 200, poly([(0, 90), (640, 0), (640, 200), (0, 110)], "#fff2c4", sw=0, extra='opacity="0.45"'))
    svg("ship", 320, 192, path("M 20 120 L 300 120 L 260 180 L 60 180 Z", "#3f4a6a", sw=8) + rect(120, 60, 100, 60, PAPER, sw=6)
        + rect(196, 20, 24, 40, RED, sw=6) + "".join(circle(140 + i * 28, 90, 8, GOLD, sw=0) for i in range(3)))
    svg("bell_big", 192, 224, path("M 40 170 Q 40 50 96 40 Q 152 50 152 170 Z", GOLD, sw=8) + rect(24, 166, 144, 20, GOLD_D, rx=8, sw=6)
        + circle(96, 200, 14, GOLD_D, sw=6) + rect(80, 10, 32, 34, STONE_D, sw=6))
    # Ending: the message in a bottle, in four states.
    bottle = lambda cork: (path("M 30 110 Q 20 60 50 50 L 50 28 L 78 28 L 78 50 Q 108 60 98 110 Q 64 124 30 110 Z", "#8fd0b0", sw=7,
                                extra='opacity="0.95"') + cork)
    svg("bottle_0", 128, 128, bottle(rect(48, 14, 32, 20, WOOD, rx=4, sw=5)))
    svg("bottle_1", 128, 128, bottle(rect(58, 2, 32, 20, WOOD, rx=4, sw=5, extra='transform="rotate(25 74 12)"')))
    svg("bottle_2", 128, 128, bottle(rect(52, 40, 24, 54, PAPER, rx=4, sw=4)))
    svg("secret_map", 480, 360, rect(10, 10, 460, 340, PAPER, rx=16, sw=8) + path("M 60 260 Q 160 120 260 200 Q 340 260 420 110",
                                                                                        "none", sw=8, extra='stroke-dasharray="18 14"')
        + line(400, 90, 440, 130, 10, RED) + line(440, 90, 400, 130, 10, RED) + circle(80, 270, 20, GRASS, sw=6))


def main():
    os.makedirs(OUT, exist_ok=True)
    backgrounds()
    interface()
    things()
    # Pictures from older drafts that nothing draws any more.
    for name in os.listdir(OUT):
        if name.endswith(".svg") and name not in written:
            os.remove(os.path.join(OUT, name))
            print("removed", name)
    print(len(written), "pictures in", os.path.relpath(OUT))


if __name__ == "__main__":
    main()
