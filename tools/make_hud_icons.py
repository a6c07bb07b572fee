#!/usr/bin/env python3
"""Writes the HUD's icons to assets/textures (RGBA PNG, standard library only): the clock beside
the countdown and the speedometer's dial. Run again after changing a drawing:
    python3 tools/make_hud_icons.py
"""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "textures")


def write_rgba_png(name, size, pixel):
    """PIXEL(x, y) -> (r, g, b, a) in 0..1, y down; drawn at 4x4 samples a pixel for smooth edges."""
    rows = []
    for y in range(size):
        row = bytearray(b"\x00")
        for x in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(4):
                for sx in range(4):
                    r, g, b, a = pixel((x + (sx + 0.5) / 4) / size, (y + (sy + 0.5) / 4) / size)
                    acc = [acc[0] + r * a, acc[1] + g * a, acc[2] + b * a, acc[3] + a]
            a = acc[3] / 16
            colour = [c / acc[3] if acc[3] else 0 for c in acc[:3]]
            row += bytes(max(0, min(255, round(c * 255))) for c in colour + [a])
        rows.append(bytes(row))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b"")
    with open(os.path.join(OUT, name + ".png"), "wb") as f:
        f.write(png)


CLEAR = (0, 0, 0, 0)
WHITE = (1, 1, 1, 1)
DARK = (0.12, 0.12, 0.14, 1)


def segment_distance(px, py, ax, ay, bx, by):
    vx, vy = bx - ax, by - ay
    t = max(0, min(1, ((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy)))
    return math.hypot(px - ax - t * vx, py - ay - t * vy)


def clock(u, v):
    """A white clock face with a dark rim, twelve ticks and the hands at ten past ten."""
    x, y = u - 0.5, v - 0.5
    r = math.hypot(x, y)
    if r > 0.47:
        return CLEAR
    if r > 0.40:
        return DARK
    angle = math.atan2(x, -y)  # 0 at twelve, clockwise
    tick = (angle / (2 * math.pi) * 12) % 1
    if r > 0.31 and (tick < 0.06 or tick > 0.94):
        return DARK
    for a, length, width in ((math.radians(300), 0.2, 0.035), (math.radians(60), 0.29, 0.025)):
        if segment_distance(x, y, 0, 0, math.sin(a) * length, -math.cos(a) * length) < width:
            return DARK
    if r < 0.04:
        return (0.85, 0.2, 0.15, 1)
    return WHITE


def main():
    write_rgba_png("hud_clock", 64, clock)


if __name__ == "__main__":
    main()
