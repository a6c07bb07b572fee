#!/usr/bin/env python3
"""Writes the tractor paint textures of the level-selection scene to assets/textures.

Each is a lightly weathered coat of one colour that tiles; run again after changing PAINTS:
    python3 tools/make_paint_textures.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_textures  # noqa: E402  (its PNG writer and noise)

PAINTS = {"paint_red": (205, 35, 28), "paint_green": (52, 140, 55), "paint_blue": (40, 78, 190), "paint_yellow": (240, 190, 30)}


def coat(rgb):
    def colour(noise, grain, _x, _y):
        shade = 0.82 + 0.3 * noise + 0.05 * grain
        return tuple(c * shade for c in rgb)
    return colour


def main():
    os.makedirs(make_textures.OUT, exist_ok=True)
    for seed, (name, rgb) in enumerate(sorted(PAINTS.items())):
        make_textures.texture(name, 64, 40 + seed, coat(rgb))


if __name__ == "__main__":
    main()
