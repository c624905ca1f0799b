#!/usr/bin/env python3
"""Draws the game's icon: a door with a lit keyhole in a dark round frame.

Writes packaging/icons/vostrel.svg and PNG copies at the sizes desktops ask
for. The PNGs are rasterised here (standard library only) from the same
shapes as the SVG, four samples a pixel each way.
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "packaging", "icons")

# Shapes on a 512 x 512 canvas, drawn in order.
NIGHT, GOLD, WOOD, DARK = (0x2b, 0x21, 0x36), (0xf3, 0xc3, 0x6b), (0x8a, 0x5a, 0x36), (0x1a, 0x14, 0x22)
SHAPES = [
    ("circle", (256, 256, 248), GOLD),
    ("circle", (256, 256, 232), NIGHT),
    ("rect", (156, 120, 200, 270), GOLD),
    ("rect", (170, 134, 172, 256), WOOD),
    ("circle", (256, 240, 26), DARK),
    ("polygon", [(244, 250), (268, 250), (276, 318), (236, 318)], DARK),
    ("polygon", [(176, 390), (336, 390), (372, 430), (140, 430)], GOLD),
]


def svg():
    parts = ['<svg xmlns="http://www.w3.org/2000/svg" width="512" height="512" viewBox="0 0 512 512">']
    for kind, geo, color in SHAPES:
        fill = "#%02x%02x%02x" % color
        if kind == "circle":
            parts.append('  <circle cx="%d" cy="%d" r="%d" fill="%s"/>' % (*geo, fill))
        elif kind == "rect":
            parts.append('  <rect x="%d" y="%d" width="%d" height="%d" fill="%s"/>' % (*geo, fill))
        else:
            pts = " ".join("%d,%d" % p for p in geo)
            parts.append('  <polygon points="%s" fill="%s"/>' % (pts, fill))
    parts.append("</svg>")
    return "\n".join(parts) + "\n"


def inside(kind, geo, x, y):
    if kind == "circle":
        cx, cy, r = geo
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    if kind == "rect":
        rx, ry, w, h = geo
        return rx <= x < rx + w and ry <= y < ry + h
    # Convex polygon, points in order.
    sign = 0
    for i in range(len(geo)):
        (x1, y1), (x2, y2) = geo[i], geo[(i + 1) % len(geo)]
        cross = (x2 - x1) * (y - y1) - (y2 - y1) * (x - x1)
        if cross != 0:
            if sign == 0:
                sign = 1 if cross > 0 else -1
            elif (cross > 0) != (sign > 0):
                return False
    return True


def png(size):
    samples = 4
    rows = []
    for py in range(size):
        row = bytearray([0])
        for px in range(size):
            r = g = b = a = 0
            for sy in range(samples):
                for sx in range(samples):
                    x = (px + (sx + 0.5) / samples) * 512 / size
                    y = (py + (sy + 0.5) / samples) * 512 / size
                    color = None
                    for kind, geo, c in SHAPES:
                        if inside(kind, geo, x, y):
                            color = c
                    if color:
                        r, g, b, a = r + color[0], g + color[1], b + color[2], a + 1
            n = samples * samples
            if a:
                row += bytes((r // a, g // a, b // a, 255 * a // n))
            else:
                row += bytes(4)
        rows.append(bytes(row))

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))


def main():
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, "vostrel.svg"), "w") as f:
        f.write(svg())
    for size in (16, 32, 48, 64, 128, 256):
        with open(os.path.join(OUT, "vostrel-%d.png" % size), "wb") as f:
            f.write(png(size))


if __name__ == "__main__":
    main()
