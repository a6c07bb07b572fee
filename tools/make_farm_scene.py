#!/usr/bin/env python3
"""Writes assets/scenes/farm.json: the farm of the collection levels, its 14 levels, the tractor
with its trolley and the 14 loads, and the HUD.

A designer edits LEVELS (and NODES for the places the farm tracks join), then runs
    python3 tools/make_farm_scene.py
Every level starts in the farmyard, passes its checkpoints and ends at its drop point; the time
limit comes from the route's length at a careful tractor's pace, plus a margin. Tracks, field
fences and trees keep clear of every route by themselves; the script refuses a route that runs
into the pond or off the map.
"""
import json
import math
import os
import random
import sys

from hud_gauges import hud_gauges

# --- places on the map (x east, z north, metres) ----------------------------------------------
NODES = {
    "Yard": (0, -4), "Gate": (0, 45), "N1": (0, 130), "N2": (-70, 185), "N3": (60, 205),
    "E1": (85, -5), "E2": (170, 20), "E3": (205, 120), "E4": (175, -95),
    "S1": (0, -80), "S2": (-60, -150), "S3": (65, -170),
    "W1": (-80, 0), "W2": (-170, 40), "W3": (-180, -80), "W4": (-120, 120),
}

# What waits at each drop point (a label for the designer; the marker is the same green volume).
DROPS = {"N3": "hay barn", "E3": "dairy", "S3": "mill", "W4": "orchard", "S1": "silo", "W2": "market",
         "E2": "stables", "N1": "sheep pen", "E1": "feed store"}

# --- the levels ---------------------------------------------------------------------------------
# route: checkpoints by node name; drop: the drop point's node. The time limit is worked out.
LEVELS = [
    {"route": ["Gate", "N1"], "drop": "N3"},
    {"route": ["E1", "E2"], "drop": "E3"},
    {"route": ["S1", "S2"], "drop": "S3"},
    {"route": ["W1", "W2"], "drop": "W4"},
    {"route": ["Gate", "N1", "N2"], "drop": "W4"},
    {"route": ["E1", "E4", "S3"], "drop": "S1"},
    {"route": ["W1", "W3", "S2"], "drop": "S1"},
    {"route": ["Gate", "N1", "N3"], "drop": "E3"},
    {"route": ["E1", "E2", "E4"], "drop": "S3"},
    {"route": ["W1", "W2", "W3", "S2"], "drop": "S3"},
    {"route": ["Gate", "N1", "N2", "W4"], "drop": "W2"},
    {"route": ["E1", "E2", "E3", "N3"], "drop": "N1"},
    {"route": ["S1", "S3", "E4", "E2"], "drop": "E1"},
    {"route": ["W1", "W3", "S2", "S3", "E4"], "drop": "E2"},
]
CAREFUL_PACE = 3.2     # metres per second a careful driver keeps up with a load on, corners included
TIME_MARGIN = 30       # seconds on top

CHECK_SIZE = [9, 4, 9]
DROP_SIZE = [11, 4, 11]

# --- the land -----------------------------------------------------------------------------------
MAP_HALF = 300
TERRAIN_RESOLUTION = 121
# (x, z, radius, height): gentle cosine swells of the fields; negative ones are hollows.
HILLS = [(-40, 90, 45, 3), (120, -60, 50, 4), (-120, -40, 40, 3), (110, 170, 50, 4), (-130, 200, 60, 6),
         (240, -200, 90, 12), (-250, -230, 90, 14), (260, 260, 90, 12), (-260, 250, 70, 10)]
POND = (95, 80, 28)    # x, z, radius of the pond
POND_DEPTH = -3.5
POND_LEVEL = -0.8
ALL_HILLS = HILLS + [(POND[0], POND[1], POND[2] + 8, POND_DEPTH)]


def height(x, z):
    h = 0.0
    for hx, hz, r, hh in ALL_HILLS:
        d = math.hypot(x - hx, z - hz)
        if d < r:
            h += hh * 0.5 * (1 + math.cos(math.pi * d / r))
    return h


# --- the tractor and its trolley ------------------------------------------------------------------
RIDE_HEIGHT = 0.72            # the tractor's origin above the ground when placed
TRACTOR_HITCH = (0, 0.12, -2.15)
TROLLEY_HOOK = (0, 0.42, 2.65)  # the end of the drawbar, in the trolley's frame
TROLLEY_RIDE = 0.42
TROLLEY_BEHIND = -TRACTOR_HITCH[2] + TROLLEY_HOOK[2]
BED_TOP = 0.62                # the bed's top face above the trolley's origin
BED_SIZE = (2.1, 3.4)         # width, length inside the boards
LAYOUT = (0, -20)             # where the scene lays the tractor out before a level places it

# The three tractors: a look each, and how hard each pulls.
TRACTORS = [
    {"name": "Tractor1", "body": [0.75, 0.1, 0.08, 1], "cab": [0.2, 0.22, 0.25, 1], "torque": 9000, "top": 24},
    {"name": "Tractor2", "body": [0.15, 0.5, 0.2, 1], "cab": [0.9, 0.8, 0.2, 1], "torque": 10500, "top": 26},
    {"name": "Tractor3", "body": [0.15, 0.3, 0.7, 1], "cab": [0.85, 0.85, 0.85, 1], "torque": 12000, "top": 28},
]
UNLOCK_AT = [0, 4, 9]

# The 14 loads: name, parts (centre, size, colour, mesh, texture), mass. Centres are above the bed.
LOADS = [
    ("RoundBale", [((0, 0.6, 0), (1.3, 1.2, 1.3), [0.95, 0.85, 0.5, 1], "cylinder", "hay")], 350),
    ("SquareBales", [((0, 0.25, -0.6), (1.8, 0.5, 1.0), [1, 1, 1, 1], "cube", "hay"),
                     ((0, 0.25, 0.6), (1.8, 0.5, 1.0), [1, 1, 1, 1], "cube", "hay"),
                     ((0, 0.75, 0), (1.8, 0.5, 1.0), [1, 1, 1, 1], "cube", "hay")], 300),
    ("MilkChurns", [((-0.5, 0.45, -0.5), (0.5, 0.9, 0.5), [0.8, 0.82, 0.85, 1], "cylinder", None),
                    ((0.5, 0.45, -0.5), (0.5, 0.9, 0.5), [0.8, 0.82, 0.85, 1], "cylinder", None),
                    ((-0.5, 0.45, 0.5), (0.5, 0.9, 0.5), [0.8, 0.82, 0.85, 1], "cylinder", None),
                    ((0.5, 0.45, 0.5), (0.5, 0.9, 0.5), [0.8, 0.82, 0.85, 1], "cylinder", None),
                    ((0, 0.03, 0), (1.6, 0.06, 1.6), [0.5, 0.35, 0.2, 1], "cube", "wood")], 220),
    ("WaterTank", [((0, 0.55, 0), (1.5, 1.1, 2.4), [0.2, 0.35, 0.7, 1], "cube", None)], 400),
    ("Crates", [((0, 0.4, -0.7), (1.6, 0.8, 1.2), [0.8, 0.65, 0.45, 1], "cube", "wood"),
                ((0, 0.4, 0.7), (1.6, 0.8, 1.2), [0.8, 0.65, 0.45, 1], "cube", "wood")], 260),
    ("Pumpkins", [((0, 0.2, 0), (1.8, 0.4, 2.6), [0.55, 0.4, 0.25, 1], "cube", "wood"),
                  ((-0.45, 0.65, -0.7), (0.8, 0.6, 0.8), [0.95, 0.5, 0.05, 1], "sphere", None),
                  ((0.45, 0.65, 0.0), (0.8, 0.6, 0.8), [0.95, 0.5, 0.05, 1], "sphere", None),
                  ((-0.3, 0.65, 0.75), (0.8, 0.6, 0.8), [0.95, 0.5, 0.05, 1], "sphere", None)], 240),
    ("Logs", [((x, 0.22 + y, 0), (0.4, 0.4, 3.0), [0.5, 0.33, 0.18, 1], "cube", "wood")
              for x, y in ((-0.5, 0), (0, 0), (0.5, 0), (-0.25, 0.4), (0.25, 0.4))], 380),
    ("FeedSacks", [((x, 0.18 + y, z), (0.8, 0.36, 1.1), [0.85, 0.8, 0.65, 1], "cube", None)
                   for x, y, z in ((-0.45, 0, -0.6), (0.45, 0, -0.6), (-0.45, 0, 0.6), (0.45, 0, 0.6), (0, 0.36, 0))], 250),
    ("Barrels", [((x, 0.5, z), (0.7, 1.0, 0.7), [0.55, 0.15, 0.1, 1], "cylinder", None)
                 for x, z in ((-0.45, -0.5), (0.45, -0.5), (-0.45, 0.5), (0.45, 0.5))] +
                [((0, 0.03, 0), (1.7, 0.06, 1.8), [0.5, 0.35, 0.2, 1], "cube", "wood")], 320),
    ("Beehives", [((0, 0.35, z), (0.7, 0.7, 0.7), [0.95, 0.9, 0.6, 1], "cube", "wood") for z in (-0.9, 0, 0.9)] +
                 [((0, 0.03, 0), (1.0, 0.06, 2.6), [0.5, 0.35, 0.2, 1], "cube", "wood")], 150),
    ("Potatoes", [((0, 0.35, 0), (1.9, 0.7, 2.8), [0.55, 0.4, 0.25, 1], "cube", "wood"),
                  ((0, 0.72, 0), (1.8, 0.06, 2.7), [0.65, 0.5, 0.3, 1], "cube", "dirt")], 420),
    ("Fertiliser", [((0, 0.5, -0.65), (1.1, 1.0, 1.1), [0.9, 0.9, 0.9, 1], "cube", None),
                    ((0, 0.5, 0.65), (1.1, 1.0, 1.1), [0.9, 0.9, 0.9, 1], "cube", None)], 360),
    ("Pig", [((0, 0.45, 0), (0.9, 0.8, 1.6), [0.95, 0.7, 0.7, 1], "sphere", None),
             ((0, 0.6, 0.85), (0.5, 0.45, 0.45), [0.95, 0.65, 0.65, 1], "sphere", None),
             ((0, 0.03, 0), (1.6, 0.06, 2.2), [0.5, 0.35, 0.2, 1], "cube", "wood")], 180),
    ("Hay", [((0, 0.45, 0), (2.0, 0.9, 3.0), [1, 1, 1, 1], "cube", "hay")], 300),
]

# --- helpers ----------------------------------------------------------------------------------------


def r3(v):
    return [round(float(c), 3) for c in v]


def heading(a, b):
    return math.degrees(math.atan2(b[0] - a[0], b[1] - a[1])) % 360


def segment_distance(p, a, b):
    vx, vz = b[0] - a[0], b[1] - a[1]
    L2 = vx * vx + vz * vz
    t = 0 if L2 == 0 else max(0, min(1, ((p[0] - a[0]) * vx + (p[1] - a[1]) * vz) / L2))
    return math.hypot(p[0] - (a[0] + t * vx), p[1] - (a[1] + t * vz))


def level_points(lv):
    return [NODES["Yard"]] + [NODES[n] for n in lv["route"]] + [NODES[lv["drop"]]]


def level_length(lv):
    pts = level_points(lv)
    return sum(math.hypot(b[0] - a[0], b[1] - a[1]) for a, b in zip(pts, pts[1:]))


def level_time(lv):
    return int(math.ceil(level_length(lv) / CAREFUL_PACE / 5.0) * 5) + TIME_MARGIN


def routes():
    segs = []
    for lv in LEVELS:
        pts = level_points(lv)
        segs += list(zip(pts, pts[1:]))
    return segs


def clear_of_routes(p, margin):
    return all(segment_distance(p, a, b) >= margin for a, b in routes())


def near_pond(p, margin):
    return math.hypot(p[0] - POND[0], p[1] - POND[1]) < POND[2] + margin


def mesh_part(name, pos, scale, colour, mesh="cube", euler=(0, 0, 0), texture=None, tiling=None, collider=False, **obj):
    material = {"color": colour}
    if texture:
        material["texture"] = texture
        material["tiling"] = r3(tiling or (1, 1))
    comps = [{"type": "MeshRenderer", "mesh": mesh, "materials": [material]}]
    if collider:
        comps.append({"type": "BoxCollider", "size": [1, 1, 1]})
    o = {"name": name, "position": r3(pos), "scale": r3(scale), "components": comps}
    if any(euler):
        o["euler"] = r3(euler)
    o.update(obj)
    return o


def check(k, lv):
    pts = level_points(lv)
    for a, b in zip(pts, pts[1:]):
        for t in [s / 60 for s in range(61)]:
            p = (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)
            if near_pond(p, 10):
                sys.exit("level %d: the route %s -> %s runs into the pond" % (k, a, b))
            if max(abs(p[0]), abs(p[1])) > MAP_HALF - 30:
                sys.exit("level %d: the route %s -> %s runs off the map" % (k, a, b))


# --- the map ----------------------------------------------------------------------------------------
FIELDS = [  # centre x, z, half sizes, crop colour
    (-45, 45, 30, 28, [0.78, 0.68, 0.3, 1]), (45, 95, 22, 35, [0.45, 0.6, 0.2, 1]),
    (130, -40, 30, 35, [0.7, 0.55, 0.3, 1]), (-120, -30, 28, 22, [0.55, 0.7, 0.25, 1]),
    (-60, -90, 40, 25, [0.8, 0.72, 0.35, 1]), (115, 165, 40, 25, [0.5, 0.4, 0.25, 1]),
    (-30, 175, 25, 30, [0.75, 0.66, 0.28, 1]), (-130, 70, 30, 30, [0.6, 0.5, 0.3, 1]),
    (120, -130, 40, 25, [0.5, 0.65, 0.2, 1]), (240, 40, 35, 60, [0.8, 0.7, 0.3, 1]),
]


def terrain():
    o = (-MAP_HALF, -MAP_HALF)
    return {"name": "Terrain", "position": [o[0], 0, o[1]], "components": [
        {"type": "TerrainCollider", "size": [2 * MAP_HALF, 2 * MAP_HALF], "resolution": TERRAIN_RESOLUTION,
         "hills": [[x - o[0], z - o[1], r, h] for x, z, r, h in ALL_HILLS], "friction": 0.9},
        {"type": "MeshRenderer", "mesh": "terrain",
         "materials": [{"color": [0.4, 0.6, 0.27, 1], "texture": "grass", "tiling": [60, 60]}], "castShadows": False},
        {"type": "Terrain"},
        # grass on the fields, hay-gold on the swells, bare earth on the steep banks
        {"type": "check", "tex2": ["grass", "hay", "dirt"], "Terrainn": "/Terrain"},
        # the ground under the trolley: a load that reaches it has fallen off
        {"type": "LevelFail"}]}


def tracks():
    """Dirt tracks along every driven leg, laid on the land in short pieces."""
    seen, out = set(), []
    for a, b in routes():
        key = tuple(sorted([a, b]))
        if key in seen:
            continue
        seen.add(key)
        length = math.hypot(b[0] - a[0], b[1] - a[1])
        pieces = max(1, int(math.ceil(length / 8)))
        yaw = heading(a, b)
        for k in range(pieces):
            p0 = (a[0] + (b[0] - a[0]) * k / pieces, a[1] + (b[1] - a[1]) * k / pieces)
            p1 = (a[0] + (b[0] - a[0]) * (k + 1) / pieces, a[1] + (b[1] - a[1]) * (k + 1) / pieces)
            h0, h1 = height(*p0), height(*p1)
            mid = ((p0[0] + p1[0]) / 2, (h0 + h1) / 2 + 0.03, (p0[1] + p1[1]) / 2)
            pitch = -math.degrees(math.atan2(h1 - h0, length / pieces))
            out.append(mesh_part("Track%d" % len(out), mid, (6, 0.04, length / pieces + 0.8), [0.72, 0.6, 0.45, 1],
                                 euler=(pitch, yaw, 0), texture="dirt", tiling=(1, (length / pieces + 0.8) / 6)))
        # a round patch where tracks meet, so corners have no gaps
    for name, (x, z) in NODES.items():
        out.append(mesh_part("Junction" + name, (x, height(x, z) + 0.025, z), (7.5, 0.04, 7.5), [0.72, 0.6, 0.45, 1],
                             mesh="cylinder", texture="dirt", tiling=(1.2, 1.2)))
    return {"name": "Tracks", "children": out}


def fields():
    """Crop patches with fences round them; a gate wherever a track passes."""
    crops, fence = [], []
    for n, (cx, cz, hx, hz, colour) in enumerate(FIELDS):
        cells = []
        for i in range(int(hx // 10)):
            for j in range(int(hz // 10)):
                x = cx - hx + 10 * i + 10
                z = cz - hz + 10 * j + 10
                if clear_of_routes((x, z), 9) and not near_pond((x, z), 6):
                    cells.append(mesh_part("Crop%d_%d" % (n, len(cells)), (x, height(x, z) + 0.15, z), (19.6, 0.3, 19.6),
                                           colour, texture="hay" if n % 3 == 0 else None, tiling=(6, 6)))
        crops += cells
        corners = [(cx - hx, cz - hz), (cx + hx, cz - hz), (cx + hx, cz + hz), (cx - hx, cz + hz)]
        for a, b in zip(corners, corners[1:] + corners[:1]):
            length = math.hypot(b[0] - a[0], b[1] - a[1])
            pieces = int(math.ceil(length / 6))
            for k in range(pieces):
                p0 = (a[0] + (b[0] - a[0]) * k / pieces, a[1] + (b[1] - a[1]) * k / pieces)
                p1 = (a[0] + (b[0] - a[0]) * (k + 1) / pieces, a[1] + (b[1] - a[1]) * (k + 1) / pieces)
                mid = ((p0[0] + p1[0]) / 2, (p0[1] + p1[1]) / 2)
                if not clear_of_routes(mid, 8) or near_pond(mid, 4) or math.hypot(*mid) < 35:
                    continue
                fence.append(mesh_part("Fence%d" % len(fence), (mid[0], height(*mid) + 0.55, mid[1]),
                                       (0.15, 1.1, length / pieces), [0.8, 0.65, 0.5, 1], euler=(0, heading(p0, p1), 0),
                                       texture="wood", tiling=(1, length / pieces / 2), collider=True))
    return [{"name": "Crops", "children": crops}, {"name": "Fences", "children": fence}]


def pond():
    x, z, r = POND
    return {"name": "Pond", "tag": "Water", "position": [x, POND_LEVEL - 2, z], "components": [
        {"type": "BoxCollider", "isTrigger": True, "size": [2 * r * 0.8, 4, 2 * r * 0.8]}],
        "children": [mesh_part("Surface", (0, 2, 0), (2 * r + 4, 0.05, 2 * r + 4), [0.22, 0.42, 0.7, 0.85], mesh="cylinder"),
                     mesh_part("Reeds", (r * 0.7, 2.6, -r * 0.5), (3, 1.2, 6), [0.35, 0.5, 0.2, 1], mesh="cylinder")]}


def farmyard():
    red, white, grey = [0.62, 0.16, 0.1, 1], [0.92, 0.9, 0.84, 1], [0.6, 0.6, 0.62, 1]
    parts = [
        ("Barn", (32, 4, 12), (14, 8, 20), red, "cube", None), ("BarnRoof", (32, 8.5, 12), (10, 3, 20), [0.3, 0.2, 0.18, 1], "cube", None),
        ("House", (-30, 3, 18), (11, 6, 9), white, "cube", None), ("HouseRoof", (-30, 6.8, 18), (9, 2, 9), [0.4, 0.15, 0.1, 1], "cube", None),
        ("Silo1", (22, 6, -22), (5, 12, 5), grey, "cylinder", None), ("Silo2", (29, 6, -22), (5, 12, 5), grey, "cylinder", None),
        ("Shed", (-28, 2, -20), (10, 4, 8), [0.55, 0.45, 0.3, 1], "cube", "wood"),
        ("HayStack1", (18, 1, 30), (4, 2, 6), [1, 1, 1, 1], "cube", "hay"),
        ("HayStack2", (-18, 1, -32), (6, 2, 4), [1, 1, 1, 1], "cube", "hay"),
        ("Yard", (0, 0.02, -4), (40, 0.04, 40), [0.7, 0.62, 0.5, 1], "cube", "dirt"),
    ]
    out = []
    for name, pos, size, colour, mesh, tex in parts:
        solid = name not in ("Yard", "BarnRoof", "HouseRoof")
        out.append(mesh_part(name, pos, size, colour, mesh=mesh, texture=tex, tiling=(4, 4), collider=solid))
    # small sheds by the drop points, so each has something to deliver to
    for node, label in DROPS.items():
        x, z = NODES[node]
        spots = [(x + dx, z + dz) for dx, dz in ((14, 6), (-14, 6), (14, -6), (-14, -6), (6, 14), (-6, -14))]
        spot = next((p for p in spots if clear_of_routes(p, 9) and not near_pond(p, 6)), None)
        if spot is None:
            sys.exit("the drop point at %s (%s) has no room for its shed" % (node, label))
        out.append(mesh_part("Drop" + node, (spot[0], height(*spot) + 2, spot[1]), (6, 4, 6),
                             [0.55, 0.42, 0.3, 1], texture="wood", tiling=(2, 2), collider=True))
    return {"name": "Farmyard", "children": out}


def trees(rng):
    out = []
    tries = 0
    while len(out) < 110 and tries < 20000:
        tries += 1
        x, z = rng.uniform(-MAP_HALF + 20, MAP_HALF - 20), rng.uniform(-MAP_HALF + 20, MAP_HALF - 20)
        if not clear_of_routes((x, z), 12) or near_pond((x, z), 6) or math.hypot(x, z) < 45:
            continue
        if any(abs(x - cx) < hx + 3 and abs(z - cz) < hz + 3 for cx, cz, hx, hz, _ in FIELDS):
            continue
        h, s = height(x, z), rng.uniform(0.8, 1.3)
        out.append({"name": "Tree%d" % len(out), "position": r3((x, h, z)), "children": [
            mesh_part("Trunk", (0, 2 * s, 0), (0.7 * s, 4 * s, 0.7 * s), [0.4, 0.27, 0.15, 1], mesh="cylinder", collider=True),
            mesh_part("Crown", (0, 5 * s, 0), (4 * s, 4 * s, 4 * s), [0.2, 0.45, 0.17, 1], mesh="sphere")]})
    return {"name": "Trees", "children": out}


def boundary():
    """A hedge round the edge of the map."""
    out, edge, step = [], MAP_HALF - 5, 20
    for k in range(int(2 * MAP_HALF / step)):
        t = -MAP_HALF + (k + 0.5) * step
        for x, z, yaw in ((t, edge, 0), (t, -edge, 0), (edge, t, 90), (-edge, t, 90)):
            out.append(mesh_part("Hedge%d" % len(out), (x, height(x, z) - 1.5, z), (step + 0.5, 9, 2.5),
                                 [0.16, 0.34, 0.14, 1], euler=(0, yaw, 0), collider=True))
    return {"name": "Boundary", "children": out}


# --- levels ---------------------------------------------------------------------------------------
def level_root(k, lv):
    check(k, lv)
    pts = level_points(lv)
    start = pts[0]
    children = [{"name": "Start", "position": r3((start[0], height(*start) + RIDE_HEIGHT, start[1])),
                 "euler": [0, round(heading(start, pts[1]), 3), 0]}]
    points = []
    for n, p in enumerate(pts[1:]):
        drop = n == len(pts) - 2
        size = DROP_SIZE if drop else CHECK_SIZE
        colour = [0.2, 1, 0.3, 0.4] if drop else [1, 0.85, 0.1, 0.35]
        points.append({"name": "P%d" % (n + 1), "tag": "comleting" if drop else "CheckPoints", "active": n == 0,
                       "position": r3((p[0], height(*p), p[1])), "euler": [0, round(heading(pts[n], p), 3), 0],
                       "components": [{"type": "BoxCollider", "isTrigger": True, "size": size, "center": [0, size[1] / 2, 0]}],
                       "children": [mesh_part("Marker", (0, size[1] / 2, 0), size, colour)]})
    children.insert(0, {"name": "CheckPoints", "children": points})
    if k == ON_FOOT_LEVEL:
        children.append(on_foot(start, heading(start, pts[1])))
    return {"name": "Level%d" % k, "active": False, "children": children}


# --- the walk to the tractor that opens the first level ------------------------------------------
ON_FOOT_LEVEL = 0
ON_FOOT_TIME = 20  # seconds added to that level's limit for the walk


def on_foot(start, yaw_degrees):
    """The driver walks from the farmhouse to the tractor (ThirdScript, OnFootWalker); at the goal by
    the cab the walk camera and stick go and the driving hints show."""
    yaw = math.radians(yaw_degrees)
    left = (-math.cos(yaw), math.sin(yaw))  # the tractor's left, on the ground
    goal = (start[0] + left[0] * 2.4, start[1] + left[1] * 2.4)
    walk_from = (start[0] + left[0] * 14 - math.sin(yaw) * 4, start[1] + left[1] * 14 - math.cos(yaw) * 4)
    base = "/Levels/Level%d/OnFoot" % ON_FOOT_LEVEL
    walker = {"name": "Walker", "position": r3((walk_from[0], height(*walk_from) + 0.95, walk_from[1])), "components": [
        {"type": "Rigidbody", "mass": 80, "constraints": 112, "angularDrag": 5},
        {"type": "CapsuleCollider", "radius": 0.3, "height": 1.8, "friction": 0},
        {"type": "OnFootWalker", "knob": base + "/Stick/StickCanvas/Stick/Knob", "viewCamera": base + "/Stick/WalkCamera",
         "vehicle": "/Tractor", "figure": base + "/Walker/Figure"},
        {"type": "ThirdScript", "Buton1": base + "/Hints/Gas", "Buton2": base + "/Hints/Brake", "ButonHand": base + "/Hints/Hand",
         "CameraOn": "/DromoCamera", "JoyStick": base + "/Stick", "arrow": base + "/Walker/Arrow"}],
        "children": [
            {"name": "Figure", "children": [
                mesh_part("Body", (0, 0, 0), (0.5, 1.1, 0.35), [0.2, 0.35, 0.7, 1], mesh="capsule"),
                mesh_part("Head", (0, 0.75, 0), (0.3, 0.3, 0.3), [0.95, 0.8, 0.65, 1], mesh="sphere"),
                mesh_part("Hat", (0, 0.92, 0), (0.5, 0.06, 0.5), [0.8, 0.65, 0.3, 1], mesh="cylinder")]},
            mesh_part("Arrow", (0, 1.5, 0), (0.35, 0.35, 0.7), [1, 0.8, 0.1, 1], mesh="arrow")]}
    cylinder = {"name": "Cylinder", "tag": "ThirdCheck", "position": r3((goal[0], height(*goal), goal[1])), "components": [
        {"type": "BoxCollider", "isTrigger": True, "size": [1.6, 2.5, 1.6], "center": [0, 1.25, 0]}],
        "children": [mesh_part("Marker", (0, 0.05, 0), (1.4, 0.1, 1.4), [0.3, 0.8, 1, 0.6], mesh="cylinder")]}
    # The stick: a pad and its knob on a canvas of its own, and the camera that follows the walker;
    # ThirdScript hides the lot at the goal, and the chase camera behind the tractor shows again.
    pad = {"name": "Stick", "components": [rect((0.16, 0.62), (0.16, 0.62), (200, 200)), {"type": "Image", "color": [0, 0, 0, 0.3]}],
           "children": [{"name": "Knob", "components": [rect((0.5, 0.5), (0.5, 0.5), (80, 80)),
                                                         {"type": "Image", "color": [1, 1, 1, 0.6]}]},
                        text("Hint", (0.5, 1.25), (400, 40), "WALK TO THE TRACTOR", 26)]}
    stick = {"name": "Stick", "children": [
        {"name": "WalkCamera", "position": r3((walk_from[0], 4, walk_from[1] - 8)), "components": [
            {"type": "Camera", "fieldOfView": 60, "farClip": 1200, "depth": 3},
            {"type": "ChaseCamera", "target": base + "/Walker", "distance": 7, "height": 3, "lookHeight": 1}]},
        {"name": "StickCanvas", "components": [{"type": "Canvas", "referenceResolution": [1280, 720]}], "children": [pad]}]}
    hints = {"name": "Hints", "components": [{"type": "Canvas", "referenceResolution": [1280, 720]}], "children": [
        text("Gas", (0.91, 0.55), (200, 40), "GAS TO GO", 26, active=False),
        text("Brake", (0.77, 0.45), (200, 40), "BRAKE", 26, active=False),
        text("Hand", (0.77, 0.73), (200, 40), "HANDBRAKE", 26, active=False)]}
    return {"name": "OnFoot", "children": [walker, cylinder, stick, hints]}


# --- the tractor ---------------------------------------------------------------------------------------
def tractor_model(t, n):
    body, cab = t["body"], t["cab"]
    parts = [
        mesh_part("Bonnet", (0, 0.55, 0.9), (1.1, 0.8, 2.2), body),
        mesh_part("Chassis", (0, 0.25, 0), (0.9, 0.35, 3.8), [0.15, 0.15, 0.15, 1]),
        mesh_part("Cab", (0, 1.55, -0.95), (1.55, 1.5, 1.5), cab, euler=(0, 0, 0)),
        mesh_part("CabRoof", (0, 2.35, -0.95), (1.75, 0.12, 1.75), body),
        mesh_part("Fenders", (0, 1.0, -1.1), (2.3, 0.12, 1.6), body),
        mesh_part("Exhaust", (0.35, 1.5, 1.5), (0.12, 1.2, 0.12), [0.2, 0.2, 0.2, 1], mesh="cylinder"),
        mesh_part("Grille", (0, 0.55, 2.02), (1.0, 0.6, 0.05), [0.1, 0.1, 0.1, 1]),
        mesh_part("Hitch", TRACTOR_HITCH, (0.3, 0.15, 0.4), [0.2, 0.2, 0.2, 1]),
    ]
    if n == 1:
        parts.append(mesh_part("Loader", (0, 0.9, 2.6), (1.9, 0.6, 0.3), [0.3, 0.3, 0.3, 1]))
    if n == 2:
        parts.append(mesh_part("Beacon", (0, 2.5, -0.95), (0.25, 0.2, 0.25), [1, 0.6, 0, 1], mesh="cylinder"))
    return {"name": t["name"], "active": n == 0, "children": parts + tractor_dressing(t)}


WHEEL_HUB = [0.95, 0.75, 0.12, 1]
GLASS = [0.25, 0.38, 0.5, 1]


def guidance_arrow():
    """A solid 3D arrow above the cab, its shape leaning back towards the chase camera so it reads
    as pointing ahead; the holder is what turns to face the goal."""
    return {"name": "Arrow", "position": [0, 3.9, 0.3], "children": [
        mesh_part("Shape", (0, 0, 0), (1.3, 1.3, 1.6), [1, 0.72, 0.05, 1], mesh="arrow3d", euler=(-50, 0, 0))]}


def tractor_dressing(t):
    """Glass all round the cab, head lights in the grille, a radiator cap and steps; drawn only."""
    return [
        mesh_part("CabGlass", (0, 1.75, -0.95), (1.58, 0.85, 1.4), GLASS),
        mesh_part("CabGlassSides", (0, 1.75, -0.95), (1.4, 0.85, 1.53), GLASS),
        mesh_part("HeadLightL", (-0.35, 0.72, 2.05), (0.2, 0.16, 0.05), [1, 0.97, 0.78, 1]),
        mesh_part("HeadLightR", (0.35, 0.72, 2.05), (0.2, 0.16, 0.05), [1, 0.97, 0.78, 1]),
        mesh_part("Cap", (-0.3, 1.0, 1.7), (0.14, 0.08, 0.14), [0.2, 0.2, 0.2, 1], mesh="cylinder"),
        mesh_part("Step", (-0.85, 0.55, -0.4), (0.3, 0.06, 0.35), [0.2, 0.2, 0.2, 1]),
    ]


def tractor():
    wheels = [("WheelFL", (-0.85, 0.02, 1.35), 0.5, 0.45), ("WheelFR", (0.85, 0.02, 1.35), 0.5, 0.45),
              ("WheelRL", (-0.98, 0.3, -1.1), 0.8, 0.55), ("WheelRR", (0.98, 0.3, -1.1), 0.8, 0.55)]
    children = [
        {"name": "ChassisBox", "components": [{"type": "BoxCollider", "center": [0, 0.5, 0.4], "size": [1.2, 0.9, 3.6]}]},
        {"name": "CabBox", "components": [{"type": "BoxCollider", "center": [0, 1.55, -0.95], "size": [1.6, 1.6, 1.6]}]},
        {"name": "Models", "children": [tractor_model(t, n) for n, t in enumerate(TRACTORS)]},
    ]
    for w, p, radius, width in wheels:
        children.append({"name": w, "position": list(p), "components": [
            {"type": "WheelCollider", "radius": radius, "grip": 2.2, "rollInfluence": 0.05,
             "suspensionSpring": 110000, "suspensionDamper": 11000}]})
        model = mesh_part(w + "Model", p, (width, 2 * radius, 2 * radius), [0.1, 0.1, 0.1, 1], mesh="wheel")
        model["components"][0]["materials"].append({"color": WHEEL_HUB})  # the hub, in tractor yellow
        children.append(model)
    children += [
        guidance_arrow(),
    ]
    gp = {
        "type": "GamePlay1",
        "Level": ["/Levels/Level%d" % k for k in range(14)],
        "SetLevelTime": [level_time(lv) + (ON_FOOT_TIME if k == ON_FOOT_LEVEL else 0) for k, lv in enumerate(LEVELS)],
        "PlayerStartingPoint": ["/Levels/Level%d/Start" % k for k in range(14)],
        "Cargo": ["/Loads/%s" % name for name, _, _ in LOADS],
        "Rain": "/DromoCamera/Rain", "Arrow": "/Tractor/Arrow",
        "LevelCompletePanel": "/GameCanvas/LevelCompletePanel", "LevelFailPanel": "/GameCanvas/LevelFailPanel",
        "NextBtn": "/GameCanvas/LevelCompletePanel/NextBtn", "LoadADs": "/GameCanvas/LoadADs",
        "TimerText": "/GameCanvas/TimerText", "CheckText": "/GameCanvas/CheckText",
        "CpSound": "checkpoint", "Source": "/Tractor",
    }
    controller = {"type": "VehicleController", "drivetrain": "RearWheels", "engineTorque": TRACTORS[0]["torque"],
                  "brakeTorque": 5000, "handbrakeTorque": 8000, "maxSteerAngle": 38, "highSpeedSteerAngle": 22,
                  "steerSpeed": 1.6, "topSpeed": TRACTORS[0]["top"], "reverseTopSpeed": 10, "dragCoefficient": 1.2,
                  "downforce": 0, "frontSuspensionDistance": 0.18, "rearSuspensionDistance": 0.14}
    controller.update({k: "/Tractor/%sModel" % v for k, v in
                       {"frontLeftModel": "WheelFL", "frontRightModel": "WheelFR",
                        "rearLeftModel": "WheelRL", "rearRightModel": "WheelRR"}.items()})
    return {"name": "Tractor", "tag": "Player", "position": [LAYOUT[0], RIDE_HEIGHT, LAYOUT[1]], "components": [
        {"type": "Rigidbody", "mass": 3800, "centerOfMass": [0, 0.25, -0.3], "angularDrag": 0.3},
        controller,
        {"type": "TractorChoice", "Tractors": ["/Tractor/Models/%s" % t["name"] for t in TRACTORS], "unlockAt": UNLOCK_AT,
         "engineTorque": [t["torque"] for t in TRACTORS], "topSpeed": [t["top"] for t in TRACTORS]},
        {"type": "AudioSource"},
        gp,
        {"type": "TrolleyHitch", "trolley": "/Trolley", "loads": ["/Loads/%s" % name for name, _, _ in LOADS]},
    ], "children": children}


def trolley():
    w, L = BED_SIZE
    board = 0.08
    bed_y = BED_TOP - 0.075
    z = LAYOUT[1] - TROLLEY_BEHIND
    wood, steel = [0.75, 0.5, 0.3, 1], [0.35, 0.36, 0.4, 1]
    # The bed tips about its rear edge: its parts hang from a pivot there (see TrolleyTipper).
    pivot = (0, bed_y, -(L / 2 + 0.1))
    bed_parts = [  # (name, centre in the trolley's frame, size, colour, collider)
        ("Bed", (0, bed_y, 0), (w + 0.2, 0.15, L + 0.2), wood, True),
        # a flat bed with a headboard: nothing but friction holds a load in a turn
        ("Headboard", (0, BED_TOP + 0.4, L / 2 + 0.05), (w + 0.2, 0.8, 0.1), steel, True),
        ("RailLeft", (-(w / 2 + 0.05), BED_TOP + board / 2, 0), (0.1, board, L + 0.2), steel, False),
        ("RailRight", (w / 2 + 0.05, BED_TOP + board / 2, 0), (0.1, board, L + 0.2), steel, False),
        # the rear gate, opened (hidden) by AnimControl when the bed first rises
        ("RearGate", (0, BED_TOP + 0.15, -(L / 2 + 0.05)), (w + 0.2, 0.3, 0.1), steel, True),
    ]
    frame_parts = [
        ("Frame", (0, 0.35, 0.2), (0.3, 0.2, L), [0.2, 0.2, 0.2, 1], False),
        ("Drawbar", (0, TROLLEY_HOOK[1], (L / 2 + TROLLEY_HOOK[2]) / 2), (0.15, 0.12, TROLLEY_HOOK[2] - L / 2), [0.2, 0.2, 0.2, 1], False),
    ]

    def build(items, origin):
        out = []
        for name, c, size, colour, solid in items:
            local = (c[0] - origin[0], c[1] - origin[1], c[2] - origin[2])
            if solid:
                out.append({"name": name + "Box", "components": [{"type": "BoxCollider", "center": r3(local), "size": r3(size), "friction": 0.9}]})
            out.append(mesh_part(name, local, size, colour, texture="wood" if colour is wood else None, tiling=(2, 3)))
        return out

    children = build(frame_parts, (0, 0, 0))
    bed = build(bed_parts, pivot)
    gate = [o for o in bed if o["name"] in ("RearGate", "RearGateBox")]
    bed = [o for o in bed if o not in gate] + [{"name": "Gate", "children": gate}]
    children.append({"name": "BedPivot", "position": r3(pivot), "children": bed})
    for name, x in (("WheelL", -1.2), ("WheelR", 1.2)):
        children.append({"name": name, "position": [x, 0.22, -0.15], "components": [
            {"type": "WheelCollider", "radius": 0.45, "suspensionDistance": 0.15, "grip": 1.6, "rollInfluence": 0.05,
             "suspensionSpring": 70000, "suspensionDamper": 7000}],
            "children": [mesh_part("Model", (0, 0, 0), (0.35, 0.9, 0.9), [0.1, 0.1, 0.1, 1], mesh="wheel")]})
    # The ram under the bed: its third material shows whether it has pushed (AnimControl).
    children.append({"name": "Ram", "position": [0, 0.45, 0.6], "scale": [0.18, 0.4, 0.18], "components": [
        {"type": "MeshRenderer", "mesh": "cylinder", "materials": [{"color": [0.6, 0.6, 0.62, 1]}, {"color": [0.6, 0.6, 0.62, 1]},
                                                                   {"color": [0.6, 0.6, 0.62, 1]}]},
        {"type": "AnimControl", "Lift": "/Trolley/Ram", "Block": "/Trolley/BedPivot/Gate",
         "OMaterial": {"color": [0.95, 0.75, 0.1, 1]}, "NMaterial": {"color": [0.6, 0.6, 0.62, 1]}}]})
    anim = {"target": "/Trolley/Ram", "component": "AnimControl"}
    return {"name": "Trolley", "position": [LAYOUT[0], TROLLEY_RIDE, z], "components": [
        {"type": "Rigidbody", "mass": 700, "centerOfMass": [0, 0.35, 0.15], "angularDrag": 0.3},
        {"type": "Joint", "connectedBody": "/Tractor", "anchor": list(TROLLEY_HOOK), "connectedAnchor": list(TRACTOR_HITCH)},
        {"type": "TrolleyTipper", "lever": "/GameCanvas/TipLever", "bed": "/Trolley/BedPivot",
         "onRaised": [dict(anim, op="LiftUp")], "onLowered": [dict(anim, op="ChangeNewMaterial")]},
    ], "children": children}


def loads():
    """The 14 loads, laid on the trolley bed; each is one rigid body and can slide or tip off."""
    base = (LAYOUT[0], TROLLEY_RIDE + BED_TOP + 0.01, LAYOUT[1] - TROLLEY_BEHIND)
    out = []
    for name, parts, mass in LOADS:
        children = []
        for n, (c, size, colour, mesh, tex) in enumerate(parts):
            children.append({"name": "Part%d" % n, "components": [
                {"type": "BoxCollider", "center": r3(c), "size": r3(size), "friction": 0.45}]})
            children.append(mesh_part("Model%d" % n, c, size, colour, mesh=mesh, texture=tex, tiling=(1, 1)))
        low = min(c[1] - s[1] / 2 for c, s, _, _, _ in parts)
        top = max(c[1] + s[1] / 2 for c, s, _, _, _ in parts)
        out.append({"name": name, "tag": "Cargo", "active": False, "position": r3((base[0], base[1] - low, base[2])),
                    "components": [{"type": "Rigidbody", "mass": mass, "centerOfMass": [0, round((top + low) / 2 * 0.8, 3), 0],
                                    "angularDrag": 0.2}],
                    "children": children})
    return {"name": "Loads", "children": out}


# --- the HUD ------------------------------------------------------------------------------------
MORE_GAMES_URL = "https://play.google.com/store/apps/developer?id=Haybarrow+Games"


def rect(amin, amax, size, pos=(0, 0)):
    return {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax), "sizeDelta": list(size), "anchoredPosition": list(pos)}


def text(name, anchor, size, value, font, **obj):
    o = {"name": name, "components": [rect(anchor, anchor, size), {"type": "Text", "text": value, "fontSize": font}]}
    o.update(obj)
    return o


def button(name, anchor, size, label, op, target=("/GameCanvas", "PauseGame"), arg=None, colour=(0.95, 0.7, 0.1, 1),
           ad_hook=None, **obj):
    action = {"target": target[0], "component": target[1], "op": op}
    if arg is not None:
        action["arg"] = arg
    actions = [action]
    if ad_hook:
        actions.append(ad_hook_action(ad_hook))
    o = {"name": name, "components": [rect(anchor, anchor, size), {"type": "Image", "color": list(colour)},
                                      {"type": "Button", "onClick": actions}],
         "children": [text("Label", (0.5, 0.5), size, label, 30)]}
    o.update(obj)
    return o


# A level hook of the direct ad controller, reached through the canvas's AdsScriptLink. Hooks sit
# only on buttons whose own action asks for no full-screen ad (the pause button already asks the
# ad manager for an interstitial, the play button of the level selection its own), so one press
# never puts two ads on screen.
def ad_hook_action(hook):
    return {"target": "/GameCanvas", "component": "AdsScriptLink", "op": hook}


# --- panels: modal, on an opaque card clear of the bottom-left medium banner --------------------
# Canvas units are the banners' dp (one UI scale): the 300 x 250 medium rectangle the pause and
# level-end panels show at the bottom left takes the same room at any window size, and every card
# keeps to the right of it.
BANNER_RESERVE = (300, 250)
CARD_MARGIN = 30
CARD_LEFT = BANNER_RESERVE[0] + CARD_MARGIN


def panel(name, title, buttons, active=False, extra=None, shade=0.6):
    """A modal panel: an opaque card over a dimmed screen; while it shows, nothing behind it takes a
    pointer."""
    card = {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
            "sizeDelta": [-(CARD_LEFT + CARD_MARGIN), -2 * CARD_MARGIN], "anchoredPosition": [(CARD_LEFT - CARD_MARGIN) / 2, 0]}
    return {"name": name, "active": active, "components": [
        card, {"type": "Image", "color": [0.13, 0.16, 0.2, 1], "modal": True, "backdrop": [0, 0, 0, shade]}],
        "children": [wide_text("Title", 0.86, 100, title, 56)] + (extra or []) + buttons}


def wide_text(name, fy, height, value, font):
    """A text across its card, at FY of its height: it never reaches past the card's edges."""
    return {"name": name, "components": [
        {"type": "RectTransform", "anchorMin": [0, fy], "anchorMax": [1, fy], "sizeDelta": [-40, height]},
        {"type": "Text", "text": value, "fontSize": font}]}


def keyed(b, keys):
    """B pressed by the desktop KEYS (SDL names) while it is on screen and not behind a panel."""
    b["components"][2]["keys"] = keys
    return b


# What the desktop keys do, on the pause panel.
KEYS_LINE = "Esc / P: resume    Enter: OK    arrows / WASD: drive    Space: brake"
# What a game controller's buttons do, on the same line while a pad is the player's input.
PAD_LINE = "Start: resume    A: OK    d-pad: choose    stick / RT / LT: drive    B: brake"


def keys_line():
    """The pause panel's line of keys; its KeysLine shows the pad's buttons while a pad is in use."""
    line = wide_text("KeysText", 0.08, 40, KEYS_LINE, 18)
    line["components"].append({"type": "KeysLine", "keys": KEYS_LINE, "pad": PAD_LINE})
    return line


def controls_close_button():
    """CLOSE of the controls panel, which opens only over the pause panel. CloseSettingPannel sets
    time scale 1 whatever is on screen, so the pause panel it goes back to would sit over a running
    level: PauseKeeper then puts the pause's frozen time back while that panel shows."""
    b = keyed(button("CloseBtn", (0.5, 0.22), (260, 76), "CLOSE", "CloseSettingPannel"), "Escape Return")
    b["components"][2]["onClick"].append({"target": "/GameCanvas", "component": "PauseKeeper", "op": "KeepPaused"})
    return b


def hud():
    return {"name": "GameCanvas", "components": [
        {"type": "Canvas", "referenceResolution": [1280, 720]},
        {"type": "PauseGame", "Paused": "/GameCanvas/Paused", "SettingPannel": "/GameCanvas/SettingPannel",
         "ster": "/GameCanvas/SettingPannel/ster", "tillt": "/GameCanvas/SettingPannel/tillt",
         "Both": "/GameCanvas/SettingPannel/Both"},
        {"type": "LevelBanners"},
        {"type": "PauseKeeper", "Paused": "/GameCanvas/Paused"},
        {"type": "AdsScriptLink"}], "children": [
        text("TimerText", (0.5, 0.94), (200, 60), "", 44),
        text("CheckText", (0.9, 0.94), (220, 60), "0 / 0", 36),
        keyed(button("PauseBtn", (0.05, 0.92), (90, 60), "II", "PauesGame"), "Escape P"),
        tip_lever(),
        panel("LevelCompletePanel", "LOAD DELIVERED", [keyed(button("NextBtn", (0.8, 0.3), (220, 80), "NEXT", "Next",
                                                                    ad_hook="LevelComplete"), "Return"),
                                                      button("RetryBtn", (0.5, 0.3), (220, 80), "RETRY", "RetryGame",
                                                             ad_hook="LevelComplete"),
                                                      button("HomeBtn", (0.2, 0.3), (220, 80), "HOME", "Home",
                                                             ad_hook="LevelComplete")]),
        panel("LevelFailPanel", "LEVEL FAILED", [keyed(button("RetryBtn", (0.7, 0.3), (220, 80), "RETRY", "RetryGame",
                                                              ad_hook="LevelFail"), "Return"),
                                                 button("HomeBtn", (0.3, 0.3), (220, 80), "HOME", "Home", ad_hook="LevelFail")]),
        {"name": "LoadADs", "active": False, "components": [rect((0, 0), (1, 1), (0, 0)), {"type": "Image", "color": [0, 0, 0, 0.35]}],
         "children": [text("Label", (0.5, 0.5), (600, 80), "LOADING...", 48)]},
        panel("Paused", "PAUSED", [keyed(button("ResumeBtn", (0.5, 0.64), (300, 76), "RESUME", "ResumeGame"), "Escape P Return"),
                                   button("RetryBtn", (0.3, 0.44), (220, 70), "RETRY", "RetryGame", ad_hook="LevelPause"),
                                   button("HomeBtn", (0.7, 0.44), (220, 70), "HOME", "Home", ad_hook="LevelPause"),
                                   button("SettingsBtn", (0.3, 0.26), (220, 70), "CONTROLS", "OpenSettingPannel"),
                                   button("MoreBtn", (0.7, 0.26), (220, 70), "MORE GAMES", "OpenUrl", arg=MORE_GAMES_URL),
                                   keys_line()]),
        panel("SettingPannel", "CONTROLS", [button("ster", (0.2, 0.5), (220, 80), "WHEEL", "Steer"),
                                           button("tillt", (0.5, 0.5), (220, 80), "TILT", "Tilt"),
                                           button("Both", (0.8, 0.5), (220, 80), "ARROWS", "BothWay"),
                                           controls_close_button()]),
    ]}


def tip_lever():
    """The trolley's lever: up tips the bed, down lowers it; let go, it walks back to the centre."""
    lever = {"target": "/GameCanvas/TipLever", "component": "TractorUpDown"}
    return {"name": "TipLever", "components": [
        rect((0.5, 0.1), (0.5, 0.1), (300, 44)), {"type": "Image", "color": [0.9, 0.9, 0.9, 0.55]},
        {"type": "Slider", "minValue": -30, "maxValue": 30, "value": 0, "wholeNumbers": True,
         "onPointerDown": [dict(lever, op="Down")], "onPointerUp": [dict(lever, op="DecIncSlider")]},
        {"type": "TractorUpDown", "SliderGame": "/GameCanvas/TipLever"}],
        "children": [text("Label", (0.5, 1.6), (520, 40), "LOWER     TIP BED     RAISE", 24)]}


def rain(rng):
    streaks = [mesh_part("Drop%d" % k, (rng.uniform(-9, 9), rng.uniform(-4, 6), rng.uniform(3, 14)), (0.03, 0.7, 0.03),
                         [0.75, 0.8, 0.95, 0.45], euler=(8, 0, 0)) for k in range(90)]
    return {"name": "Rain", "active": False, "children": streaks}


def scene():
    rng = random.Random(11)
    return {"objects": [
        {"name": "Sun", "euler": [50, -30, 0], "components": [{"type": "Light", "intensity": 1.1}]},
        {"name": "DromoCamera", "position": [0, 5, -35], "components": [
            {"type": "Camera", "fieldOfView": 60, "farClip": 1200},
            {"type": "ChaseCamera", "target": "/Tractor", "distance": 13, "height": 5, "lookHeight": 1.5}],
         "children": [rain(rng)]},
        terrain(), pond(), tracks()] + fields() + [farmyard(), trees(rng), boundary(),
        {"name": "Levels", "children": [level_root(k, lv) for k, lv in enumerate(LEVELS)]},
        tractor(), trolley(), loads(),
        {"name": "MobileControls", "components": [{"type": "MobileControls"}]},
        hud_gauges(hud(), controller="/Tractor", failure_panel="LevelFailPanel", collection=True, load_watcher="/Terrain",
                   speed_at=(0.9, 0.84)),  # the tip lever has the bottom centre
    ]}


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "scenes", "farm.json")
    with open(out, "w") as f:
        json.dump(scene(), f, indent=1, separators=(",", ": "))
        f.write("\n")
    for k, lv in enumerate(LEVELS):
        walk = ON_FOOT_TIME if k == ON_FOOT_LEVEL else 0
        print("level %2d: %4.0f m, %3d s, drop at the %s%s" % (k, level_length(lv), level_time(lv) + walk, DROPS[lv["drop"]],
                                                             ", opens on foot" if walk else ""))


if __name__ == "__main__":
    main()
