#!/usr/bin/env python3
"""Writes the game's synthesised sounds to assets/sounds (16-bit mono WAV, standard library only).

  checkpoint   the chime of a reached checkpoint
  click        the click of a menu button
  engine_loop  one seamless loop of an idling engine; the window pitches it with the revs

Run again after changing a recipe: python3 tools/make_sounds.py
"""
import math
import os
import random
import struct
import wave

RATE = 44100
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "sounds")


def write(name, samples):
    peak = max(1e-9, max(abs(s) for s in samples))
    scale = 0.89 / peak
    with wave.open(os.path.join(OUT, name + ".wav"), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(s * scale * 32767)) for s in samples))


def chime():
    # Two bell strikes a fifth apart; each bell has a few inharmonic partials that die away.
    out = [0.0] * int(RATE * 1.1)
    for start, f0 in ((0.0, 987.8), (0.12, 1480.0)):
        for ratio, amp, decay in ((1.0, 1.0, 3.0), (2.76, 0.35, 6.0), (5.4, 0.15, 10.0)):
            for i in range(int(start * RATE), len(out)):
                t = i / RATE - start
                out[i] += amp * math.exp(-decay * t) * math.sin(2 * math.pi * f0 * ratio * t) * min(1.0, t * 400)
    return out


def click():
    rnd = random.Random(7)
    n = int(RATE * 0.045)
    out, low = [], 0.0
    for i in range(n):
        t = i / RATE
        low += 0.35 * (rnd.uniform(-1, 1) - low)  # softened noise: the body of the click
        out.append(math.exp(-t * 160) * (0.6 * low + math.sin(2 * math.pi * 2200 * t)))
    return out


def engine_loop():
    # Every partial is a whole number of cycles in the loop, so it repeats without a seam.
    length = 0.5
    n = int(RATE * length)
    fire = 36.0  # firing frequency, Hz: 18 cycles in the loop
    partials = ((1, 1.0), (2, 0.55), (3, 0.35), (4, 0.22), (6, 0.12), (8, 0.06))
    rnd = random.Random(3)
    phases = [rnd.random() * 2 * math.pi for _ in partials]
    out = []
    for i in range(n):
        t = i / RATE
        s = sum(a * math.sin(2 * math.pi * fire * k * t + p) for (k, a), p in zip(partials, phases))
        s *= 0.8 + 0.2 * math.sin(2 * math.pi * (fire / 2) * t)  # the beat of alternate cylinders
        out.append(s)
    return out


def main():
    os.makedirs(OUT, exist_ok=True)
    write("checkpoint", chime())
    write("click", click())
    write("engine_loop", engine_loop())


if __name__ == "__main__":
    main()
