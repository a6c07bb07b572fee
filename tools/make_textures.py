#!/usr/bin/env python3
"""Writes the game's procedural textures to assets/textures (PNG, standard library only).

Each texture tiles seamlessly; run again after changing a recipe: python3 tools/make_textures.py
"""
import math
import os
import random
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "textures")


def write_png(name, width, height, pixels):
    """PIXELS: rows of (r, g, b) tuples, top row first."""
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(os.path.join(OUT, name + ".png"), "wb") as f:
        f.write(png)


def periodic_noise(size, cells, seed):
    """Smooth value noise that wraps around every CELLS lattice points."""
    rnd = random.Random(seed)
    lattice = [[rnd.random() for _ in range(cells)] for _ in range(cells)]

    def at(x, y):
        fx, fy = x * cells / size, y * cells / size
        x0, y0 = int(fx), int(fy)
        tx, ty = fx - x0, fy - y0
        tx, ty = tx * tx * (3 - 2 * tx), ty * ty * (3 - 2 * ty)
        a = lattice[y0 % cells][x0 % cells]
        b = lattice[y0 % cells][(x0 + 1) % cells]
        c = lattice[(y0 + 1) % cells][x0 % cells]
        d = lattice[(y0 + 1) % cells][(x0 + 1) % cells]
        return (a * (1 - tx) + b * tx) * (1 - ty) + (c * (1 - tx) + d * tx) * ty

    return at


def fractal(size, seed, octaves=(4, 8, 16, 32, 64)):
    layers = [periodic_noise(size, cells, seed + i) for i, cells in enumerate(octaves)]
    weights = [0.5 ** i for i in range(len(layers))]
    total = sum(weights)
    return lambda x, y: sum(w * layer(x, y) for w, layer in zip(weights, layers)) / total


def clamp(v):
    return max(0, min(255, int(v)))


def texture(name, size, seed, colour):
    noise = fractal(size, seed)
    grain = random.Random(seed + 99)
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            row.append(tuple(clamp(c) for c in colour(noise(x, y), grain.random(), x, y)))
        rows.append(row)
    write_png(name, size, size, rows)


def grass(n, g, x, y):
    v = 0.75 + 0.5 * (n - 0.5) + 0.12 * (g - 0.5)
    return (120 * v, 185 * v, 95 * v)


def dirt(n, g, x, y):
    v = 0.8 + 0.55 * (n - 0.5) + 0.2 * (g - 0.5)
    return (150 * v, 118 * v, 82 * v)


def asphalt(n, g, x, y):
    v = 0.85 + 0.25 * (n - 0.5) + 0.35 * (g - 0.5)
    return (92 * v, 92 * v, 96 * v)


def wood(n, g, x, y):
    # Planks across the texture, grain along them.
    plank = (y // 32) % 4
    ring = 0.5 + 0.5 * math.sin(x / 256 * 2 * math.pi * 6 + n * 9 + plank * 1.7)
    v = 0.78 + 0.22 * ring + 0.08 * (g - 0.5) - (0.35 if y % 32 == 0 else 0)
    return (165 * v, 118 * v, 72 * v)


def hay(n, g, x, y):
    straw = 0.5 + 0.5 * math.sin((x + 3 * y) / 256 * 2 * math.pi * 24 + n * 14)
    v = 0.8 + 0.25 * straw + 0.1 * (g - 0.5)
    return (225 * v, 190 * v, 105 * v)


def water(n, g, x, y):
    # Wave crests across the texture, broken up by the noise; they drift when the offset moves.
    crest = 0.5 + 0.5 * math.sin((x + 0.6 * y) / 256 * 2 * math.pi * 5 + n * 10)
    v = 0.8 + 0.3 * crest * crest + 0.05 * (g - 0.5)
    return (70 * v, 125 * v, 190 * v)


def loading_background():
    """Rolling fields under a low sun, in greys: the loading screen tints it."""
    w, h = 640, 360
    rnd = random.Random(5)
    ridges = [(0.62, 0.030, 2.0, 0.95, rnd.random() * 6), (0.52, 0.045, 3.0, 0.80, rnd.random() * 6),
              (0.40, 0.060, 1.5, 0.64, rnd.random() * 6)]
    rows = []
    for y in range(h):
        v = y / h
        row = []
        for x in range(w):
            u = x / w
            shade = 1.25 - 0.35 * v  # sky
            d = math.hypot(u - 0.72, (v - 0.42) * h / w)
            shade += 0.45 * max(0.0, 1 - d / 0.09) + 0.15 * max(0.0, 1 - d / 0.35)
            for top, amp, freq, light, phase in ridges:
                if v > top + amp * math.sin(u * math.pi * 2 * freq + phase) + amp * 0.5 * math.sin(u * 17 + phase):
                    shade = light - 0.1 * (v - top) + 0.04 * math.sin(u * 120 + v * 40)
            row.append((clamp(shade * 200),) * 3)
        rows.append(row)
    write_png("loading_background", w, h, rows)


# Flag pictures side by side in one strip: a flag material shows the FLAG_WIDTH-wide window that
# starts at its texture offset. The offsets are those the vehicle customiser uses for flags 1 to 5.
FLAG_OFFSETS = [0.665, 0.332, 0.38, 0.0475, 0.522]
FLAG_WIDTH = 0.045


def flag_picture(flag, u, v):
    """Colour of flag number FLAG (1 to 5) at (u, v), both 0 to 1 across the picture, v up."""
    if flag == 1:  # meadow: green, white and gold upright bands
        return [(40, 140, 60), (245, 245, 240), (240, 180, 40)][min(2, int(u * 3))]
    if flag == 2:  # fjord: a yellow cross on blue
        return (250, 210, 40) if abs(u - 0.38) < 0.08 or abs(v - 0.5) < 0.1 else (30, 80, 170)
    if flag == 3:  # sun: a white disc on red
        return (250, 250, 245) if math.hypot((u - 0.5) * 1.5, v - 0.5) < 0.28 else (200, 30, 35)
    if flag == 4:  # race: black and white checks
        return (20, 20, 20) if (int(u * 6) + int(v * 4)) % 2 else (245, 245, 245)
    # harvest: gold, red and gold stripes with a hay bale
    if math.hypot((u - 0.5) * 1.5, v - 0.5) < 0.18:
        return (230, 195, 100)
    return (200, 40, 30) if abs(v - 0.5) < 0.2 else (245, 185, 35)


def flags():
    w, h = 4096, 128
    span = int(FLAG_WIDTH * w)
    rows = [[(200, 200, 200)] * w for _ in range(h)]
    for n, offset in enumerate(FLAG_OFFSETS, start=1):
        x0 = int(round(offset * w))
        for y in range(h):
            for x in range(x0, min(w, x0 + span)):
                # Row 0 of the file is the top of the picture; texture v runs up.
                rows[y][x] = flag_picture(n, (x - x0 + 0.5) / span, 1 - (y + 0.5) / h)
    write_png("flags", w, h, rows)


def main():
    os.makedirs(OUT, exist_ok=True)
    texture("grass", 256, 1, grass)
    texture("dirt", 256, 2, dirt)
    texture("asphalt", 256, 3, asphalt)
    texture("wood", 256, 4, wood)
    texture("hay", 256, 5, hay)
    texture("water", 256, 6, water)
    loading_background()
    flags()


if __name__ == "__main__":
    main()
