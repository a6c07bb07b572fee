#!/usr/bin/env python3
"""Writes the sample promotion icons of scripts/promo-demo.sh to assets/promo (PNG, standard library only).

Three made-up sister games of the same publisher, one 128 × 128 icon each:

    python3 tools/make_promo_icons.py
"""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "promo")
SIZE = 128


def write_png(name, pixels):
    """PIXELS: rows of (r, g, b, a) tuples, top row first."""
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(png)


def icon(background, shape):
    """A rounded tile in BACKGROUND with SHAPE(x, y) -> colour or None drawn over it."""
    rows = []
    r = 22
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            cx = min(max(x, r), SIZE - 1 - r)
            cy = min(max(y, r), SIZE - 1 - r)
            if math.hypot(x - cx, y - cy) > r:
                row.append((0, 0, 0, 0))
                continue
            shade = 1.0 - 0.25 * y / SIZE
            colour = shape(x, y) or tuple(int(c * shade) for c in background)
            row.append(tuple(colour) + (255,))
        rows.append(row)
    return rows


def wheel(x, y):
    d = math.hypot(x - 64, y - 68)
    if d < 12:
        return (250, 200, 40)
    if 30 < d < 44:
        return (40, 36, 30)
    if d <= 30 and (abs(x - 64) < 4 or abs(y - 68) < 4):
        return (250, 200, 40)
    return None


def barn(x, y):
    if 40 <= y <= 100 and 28 <= x <= 100 and y >= 70 - (36 - abs(x - 64)) * 0.8:
        if 54 <= x <= 74 and y >= 78:
            return (245, 235, 210)
        return (190, 40, 30)
    return None


def furrows(x, y):
    if y > 70 and (x + 2 * y) % 22 < 8:
        return (120, 80, 40)
    if math.hypot(x - 90, y - 38) < 16:
        return (255, 220, 90)
    return None


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    write_png("wheelhouse.png", icon((60, 140, 70), wheel))
    write_png("redbarn.png", icon((90, 160, 220), barn))
    write_png("furrow.png", icon((200, 170, 90), furrows))
