#!/usr/bin/env python3
"""Draws the web app's icons (src/web/page/icons/): a gun sight on a dark green tile, the game's
colours, as PNG files at the sizes a phone asks for (192 and 512 pixels, and a "maskable" 512
whose sight keeps inside the safe circle a launcher may crop to). Standard library only: the
pixels are worked out here and written with zlib.

Usage: tools/make_web_icons.py [OUTDIR]   (default: src/web/page/icons)
"""
import math
import os
import struct
import sys
import zlib

BACKGROUND = (29, 43, 34)
RING = (236, 178, 64)
DOT = (232, 80, 60)


def blend(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def coverage(distance, half_width):
    """How much of a pixel a stroke of the given half width covers, antialiased by a pixel."""
    return max(0.0, min(1.0, half_width - abs(distance) + 0.5))


def pixel(x, y, size, maskable):
    c = size / 2
    dx, dy = x + 0.5 - c, y + 0.5 - c
    r = math.hypot(dx, dy)
    # A maskable icon keeps its drawing inside the middle 80 %.
    scale = size * (0.4 if maskable else 0.5)
    colour = BACKGROUND
    if not maskable:
        # Rounded tile corners, transparent outside.
        corner = size * 0.18
        qx, qy = max(abs(dx) - (c - corner), 0), max(abs(dy) - (c - corner), 0)
        edge = math.hypot(qx, qy) - corner
        alpha = max(0.0, min(1.0, 0.5 - edge))
    else:
        alpha = 1.0
    ring = coverage(r - scale * 0.62, scale * 0.07)
    colour = blend(colour, RING, ring)
    # Four ticks of the sight, leaving the middle open.
    for horizontal in (True, False):
        along, across = (abs(dx), abs(dy)) if horizontal else (abs(dy), abs(dx))
        if scale * 0.22 < along < scale * 0.9:
            colour = blend(colour, RING, coverage(across, scale * 0.045))
    colour = blend(colour, DOT, coverage(r, scale * 0.1))
    return colour + (round(alpha * 255),)


def png(size, maskable):
    rows = []
    for y in range(size):
        row = bytearray([0])
        for x in range(size):
            row.extend(pixel(x, y, size, maskable))
        rows.append(bytes(row))
    raw = b"".join(rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join("src", "web", "page", "icons")
    os.makedirs(out, exist_ok=True)
    for name, size, maskable in (("icon-192.png", 192, False), ("icon-512.png", 512, False),
                                 ("icon-maskable-512.png", 512, True)):
        with open(os.path.join(out, name), "wb") as f:
            f.write(png(size, maskable))


if __name__ == "__main__":
    main()
