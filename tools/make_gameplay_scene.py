#!/usr/bin/env python3
"""Writes assets/scenes/gameplay.json: the farm map, its 14 levels, the player's pickup and the HUD.

A designer edits LEVELS (and NODES for the places routes go through), then runs
    python3 tools/make_gameplay_scene.py
Route point kinds: c checkpoint, s silent checkpoint (switches the arrow off), p parking zone
(towing levels), e final point. Trees and fences keep clear of every route by themselves; the
script refuses a table whose parking zone sits on a slope or whose route runs into water.
"""
import json
import math
import os
import random
import sys

from hud_gauges import hud_gauges
from pickups import pickup_model

# --- places on the map (x east, z north, metres) ----------------------------------------------
NODES = {
    "Yard": (0, -10), "A": (0, 60), "B": (0, 140), "C": (60, 200), "D": (140, 250), "E": (250, 200),
    "G": (280, 80), "H": (230, -20), "I": (120, -60), "J": (40, -120), "K": (-40, -200), "L": (-120, -150),
    "W": (-60, -60), "T": (60, -10), "U": (160, 40), "V": (-60, 80), "S": (-60, 230), "M": (-110, 0),
    "X": (-150, 0), "N": (-190, 0), "O": (-260, 60), "Q": (-260, 180), "R": (-180, 260), "Y": (-250, -80),
}

# --- the levels ---------------------------------------------------------------------------------
# start: a node; route: (place, kind) with place a node name or an (x, z) pair; time: seconds.
# In a towing level the point after the parking zone sets the heading the truck is snapped to,
# and the tow car waits behind that pose.
LEVELS = [
    {"start": "Yard", "time": 115, "route": [("A", "c"), ("B", "c"), ("C", "c"), ("D", "c"), ("E", "c"), ("G", "e")]},
    {"start": "Yard", "time": 95, "route": [("A", "c"), ("B", "c"), ((50, 140), "p"), ("C", "c"), ("D", "e")]},
    {"start": "Yard", "time": 95, "route": [("T", "c"), ("U", "c"), ("G", "c"), ("H", "c"), ("I", "e")]},
    {"start": "Yard", "time": 110, "route": [("W", "c"), ((-60, -120), "p"), ("J", "c"), ("I", "c"), ("T", "e")]},
    {"start": "Yard", "time": 80, "route": [("A", "c"), ("V", "c"), ("M", "c"), ("W", "c"), ("T", "e")]},
    {"start": "Yard", "time": 100, "route": [("T", "c"), ("I", "c"), ((200, -60), "p"), ((200, 20), "c"), ("U", "e")]},
    {"start": "Yard", "time": 95, "route": [("M", "c"), ("X", "c"), ("N", "c"), ("O", "c"), ("Q", "c"), ("R", "e")]},
    {"start": "Yard", "time": 115, "route": [("W", "c"), ("L", "c"), ((-120, -220), "p"), ((-40, -220), "c"), ("J", "e")]},
    {"start": "Yard", "time": 125, "route": [("T", "c"), ("U", "c"), ("G", "c"), ("E", "c"), ("D", "s"), ("C", "c"), ("B", "e")]},
    {"start": "Yard", "time": 115, "route": [("A", "c"), ("V", "c"), ((-60, 150), "p"), ((0, 150), "c"), ("C", "c"), ("D", "e")]},
    {"start": "Yard", "time": 135, "route": [("W", "c"), ("J", "c"), ("K", "c"), ("L", "c"), ("M", "c"), ("X", "s"), ("N", "c"), ("Y", "e")]},
    {"start": "Yard", "time": 120, "route": [("M", "c"), ("X", "c"), ("N", "c"), ((-260, 0), "p"), ("O", "c"), ("Q", "c"), ("R", "e")]},
    {"start": "Yard", "time": 120, "route": [("A", "c"), ("B", "c"), ("S", "c"), ("V", "s"), ("M", "c"), ("W", "c"), ("J", "e")]},
    {"start": "Yard", "time": 165, "route": [("T", "c"), ("U", "c"), ("G", "c"), ((280, 150), "p"), ((350, 150), "c"), ((350, 250), "c"), ("D", "e")]},
]

TAGS = {"c": "CheckPoints", "s": "CheckPoint2", "p": "Bus_Park", "e": "EndPoint", "f": "CubeFinish"}
COLOURS = {"c": [1, 0.85, 0.1, 0.35], "s": [0.6, 0.9, 1, 0.3], "p": [0.2, 0.5, 1, 0.35], "e": [0.2, 1, 0.3, 0.4],
           "f": [0.3, 1, 0.9, 0.4]}
SIZES = {"c": [9, 4, 9], "s": [9, 4, 9], "p": [8, 4, 10], "e": [10, 4, 10], "f": [10, 4, 10]}
# Levels whose last point is a finish cube (the vehicle's LevelComplete ends them) instead of a final point.
FINISH_CUBE_LEVELS = (6, 10)

# --- the land -----------------------------------------------------------------------------------
TERRAIN_ORIGIN = (-420, -420)
TERRAIN_SIZE = 840
TERRAIN_RESOLUTION = 169
# (x, z, radius, height) in world metres: cosine bumps, negative ones are hollows.
HILLS = [
    (-20, 100, 60, 5), (100, -190, 70, 6), (230, -140, 70, 6), (-230, 130, 50, 4),
    (420, 420, 150, 30), (-420, -420, 150, 30), (420, -420, 130, 25), (-420, 420, 130, 25),
    (0, 440, 120, 15), (-440, 0, 100, 12), (440, 0, 100, 14), (0, -440, 110, 14),
]
LAKE = (150, 150, 60, -4)              # a hollow; water fills it to LAKE_LEVEL
LAKE_LEVEL = -1.0
RIVER_X, RIVER_HALF_WIDTH = -150, 15   # runs north to south; a bridge carries the road at z = 0
RIVER_LEVEL = -1.5
BRIDGE_HALF_LENGTH, BRIDGE_HALF_WIDTH = 22, 5.5


def river_hollows():
    return [(RIVER_X, z, RIVER_HALF_WIDTH, -3) for z in range(-420, 421, 10)]


ALL_HILLS = HILLS + [LAKE] + river_hollows()


def height(x, z):
    h = 0.0
    for hx, hz, r, hh in ALL_HILLS:
        d = math.hypot(x - hx, z - hz)
        if d < r:
            h += hh * 0.5 * (1 + math.cos(math.pi * d / r))
    return h


def on_bridge(x, z):
    return abs(x - RIVER_X) < BRIDGE_HALF_LENGTH and abs(z) < BRIDGE_HALF_WIDTH


def ground(x, z):
    """What a wheel stands on: the bridge deck over the river, the land elsewhere."""
    return max(height(x, z), 0.0) if on_bridge(x, z) else height(x, z)


def slope_degrees(x, z, step=2.0):
    dx = (height(x + step, z) - height(x - step, z)) / (2 * step)
    dz = (height(x, z + step) - height(x, z - step)) / (2 * step)
    return math.degrees(math.atan(math.hypot(dx, dz)))


# --- the vehicles -------------------------------------------------------------------------------
RIDE_HEIGHT = 0.75   # the pickup's origin above the ground when placed (it settles a little)
TRUCK_HITCH = (0, 0.45, -2.75)    # TowHitch.hitchPoint on the pickup
CAR_HOOK = (0, 0.4, 2.15)         # TowHitch.carHook on each tow car
TOW_BAR = 1.0
CAR_BEHIND = -TRUCK_HITCH[2] + TOW_BAR + CAR_HOOK[2]


def place(p):
    return NODES[p] if isinstance(p, str) else p


def heading(a, b):
    return math.degrees(math.atan2(b[0] - a[0], b[1] - a[1])) % 360


def segment_distance(p, a, b):
    ax, az = a
    bx, bz = b
    px, pz = p
    vx, vz = bx - ax, bz - az
    L2 = vx * vx + vz * vz
    t = 0 if L2 == 0 else max(0, min(1, ((px - ax) * vx + (pz - az) * vz) / L2))
    return math.hypot(px - (ax + t * vx), pz - (az + t * vz))


def routes():
    """Every driven segment, start leg included."""
    segs = []
    for lv in LEVELS:
        pts = [place(lv["start"])] + [place(p) for p, _ in lv["route"]]
        segs += list(zip(pts, pts[1:]))
    return segs


def r3(v):
    return [round(float(c), 3) for c in v]


def cube(name, pos, scale, colour, euler=(0, 0, 0), mesh="cube", extra=None, texture=None, tiling=None, **obj):
    material = {"color": colour}
    if texture:
        material["texture"] = texture
        material["tiling"] = r3(tiling or (1, 1))
    o = {"name": name, "position": r3(pos), "scale": r3(scale),
         "components": [{"type": "MeshRenderer", "mesh": mesh, "materials": [material]}] + (extra or [])}
    if any(euler):
        o["euler"] = r3(euler)
    o.update(obj)
    return o


def solid_box(name, pos, size, colour, euler=(0, 0, 0), tag=None, texture=None, tiling=None):
    o = cube(name, pos, size, colour, euler, extra=[{"type": "BoxCollider", "size": [1, 1, 1]}], texture=texture, tiling=tiling)
    if tag:
        o["tag"] = tag
    return o


# --- map ----------------------------------------------------------------------------------------
def terrain():
    return {"name": "Terrain", "position": [TERRAIN_ORIGIN[0], 0, TERRAIN_ORIGIN[1]], "components": [
        {"type": "TerrainCollider", "size": [TERRAIN_SIZE, TERRAIN_SIZE], "resolution": TERRAIN_RESOLUTION,
         "hills": [[x - TERRAIN_ORIGIN[0], z - TERRAIN_ORIGIN[1], r, h] for x, z, r, h in ALL_HILLS],
         "friction": 0.9},
        {"type": "MeshRenderer", "mesh": "terrain", "materials": [{"color": [0.36, 0.55, 0.25, 1], "texture": "grass", "tiling": [80, 80]}],
         "castShadows": False}]}


def roads():
    seen, out = set(), []
    for a, b in routes():
        key = tuple(sorted([a, b]))
        if key in seen:
            continue
        seen.add(key)
        length = math.hypot(b[0] - a[0], b[1] - a[1])
        pieces = max(1, int(math.ceil(length / 10)))
        yaw = heading(a, b)
        for k in range(pieces):
            t0, t1 = k / pieces, (k + 1) / pieces
            p0 = (a[0] + (b[0] - a[0]) * t0, a[1] + (b[1] - a[1]) * t0)
            p1 = (a[0] + (b[0] - a[0]) * t1, a[1] + (b[1] - a[1]) * t1)
            if abs((p0[0] + p1[0]) / 2 - RIVER_X) < RIVER_HALF_WIDTH + 2:
                continue  # the bridge carries the road here
            h0, h1 = max(height(*p0), -0.5), max(height(*p1), -0.5)
            mid = ((p0[0] + p1[0]) / 2, (h0 + h1) / 2 + 0.03, (p0[1] + p1[1]) / 2)
            pitch = -math.degrees(math.atan2(h1 - h0, length / pieces))
            out.append(cube("Road%d" % len(out), mid, (7, 0.04, length / pieces + 0.6), [0.75, 0.72, 0.7, 1],
                            (pitch, yaw, 0), texture="asphalt", tiling=(1, (length / pieces + 0.6) / 7)))
    return {"name": "Roads", "children": out}


def water():
    lx, lz, lr, _ = LAKE
    span = 2 * lr * 0.75
    return {"name": "Water", "children": [
        {"name": "Lake", "tag": "Water", "position": [lx, LAKE_LEVEL - 2, lz], "components": [
            {"type": "BoxCollider", "isTrigger": True, "size": [span, 4, span]}],
         "children": [cube("Surface", (0, 2, 0), (span, 0.05, span), [0.2, 0.4, 0.75, 0.85], mesh="cylinder")]},
        {"name": "River", "tag": "Water", "position": [RIVER_X, RIVER_LEVEL - 2, 0], "components": [
            {"type": "BoxCollider", "isTrigger": True, "size": [2 * RIVER_HALF_WIDTH, 4, TERRAIN_SIZE]}],
         "children": [cube("Surface", (0, 2, 0), (2 * RIVER_HALF_WIDTH, 0.05, TERRAIN_SIZE), [0.2, 0.4, 0.75, 0.85])]},
    ]}


def water_dressing(w):
    """A moving surface (drifting waves, a gentle swell) and a splash for each water volume."""
    for body in w["children"]:
        surface = next(c for c in body["children"] if c["name"] == "Surface")
        size = surface["scale"]
        material = surface["components"][0]["materials"][0]
        material.update({"color": [0.55, 0.75, 1, 0.85], "texture": "water", "tiling": r3((size[0] / 12, size[2] / 12))})
        surface["components"][0]["castShadows"] = False
        surface["components"].append({"type": "WaterSurface", "flow": [0.01, 0.04], "swell": 0.05, "swellSeconds": 4})
        path = "/Water/%s" % body["name"]
        drops = [cube("Drop%d" % k, (0, 0, 0), (0.3, 0.3, 0.3), [1, 1, 1, 0.9], mesh="sphere") for k in range(20)]
        for d in drops:
            d["components"][0]["castShadows"] = False
        body["children"].append({"name": "Splash", "active": False, "children": drops})
        body["components"].append({"type": "WaterSplash", "Splash": path + "/Splash", "Surface": path + "/Surface",
                                   "throwSpeed": 6, "spread": 3, "seconds": 1.2})
    return w


def bridge():
    L, W = BRIDGE_HALF_LENGTH, BRIDGE_HALF_WIDTH
    grey = [0.55, 0.52, 0.48, 1]
    return {"name": "Bridge", "position": [RIVER_X, 0, 0], "children": [
        solid_box("Deck", (0, -0.25, 0), (2 * L, 0.5, 2 * W), grey),
        solid_box("RailNorth", (0, 0.5, W + 0.15), (2 * L - 8, 1.0, 0.3), [0.45, 0.3, 0.2, 1]),
        solid_box("RailSouth", (0, 0.5, -W - 0.15), (2 * L - 8, 1.0, 0.3), [0.45, 0.3, 0.2, 1]),
        solid_box("Pier", (0, -2.5, 0), (2, 4, 2 * W - 1), grey),
    ]}


def clear_of_routes(p, margin):
    if any(segment_distance(p, a, b) < margin for a, b in routes()):
        return False
    for lv in LEVELS:
        for zone, car in tow_poses(lv):
            if math.hypot(p[0] - zone[0], p[1] - zone[1]) < margin + 8:
                return False
    return True


def near_water(p, margin):
    lx, lz, lr, _ = LAKE
    return math.hypot(p[0] - lx, p[1] - lz) < lr + margin or abs(p[0] - RIVER_X) < RIVER_HALF_WIDTH + margin


def trees(rng):
    out = []
    tries = 0
    while len(out) < 160 and tries < 20000:
        tries += 1
        x, z = rng.uniform(-380, 380), rng.uniform(-380, 380)
        if not clear_of_routes((x, z), 12) or near_water((x, z), 6) or abs(x) < 45 and abs(z) < 45:
            continue
        if slope_degrees(x, z) > 14:
            continue
        h = height(x, z)
        s = rng.uniform(0.8, 1.3)
        out.append({"name": "Tree%d" % len(out), "position": r3((x, h, z)), "children": [
            cube("Trunk", (0, 2 * s, 0), (0.7 * s, 4 * s, 0.7 * s), [0.4, 0.27, 0.15, 1], mesh="cylinder",
                 extra=[{"type": "BoxCollider", "size": [1, 1, 1]}]),
            ] + tree_crowns(len(out), s)})
    return {"name": "Trees", "children": out}


def tree_crowns(k, s):
    """Leafy crowns on most trees, a pointed fir on every third; only drawn, the trunk is what collides."""
    if k % 3 == 2:
        dark = [0.1, 0.3, 0.14, 1]
        return [cube("Crown", (0, 4.2 * s, 0), (3.6 * s, 3.2 * s, 3.6 * s), dark, mesh="cone"),
                cube("CrownTop", (0, 6.2 * s, 0), (2.6 * s, 2.8 * s, 2.6 * s), dark, mesh="cone")]
    green = [0.2, 0.45, 0.17, 1] if k % 2 else [0.26, 0.5, 0.18, 1]
    return [cube("Crown", (0, 5 * s, 0), (4.4 * s, 3.6 * s, 4.4 * s), green, mesh="crown"),
            cube("CrownTop", (0.4 * s, 6.6 * s, -0.3 * s), (2.8 * s, 2.4 * s, 2.8 * s), green, mesh="crown")]


def boundary():
    """A hedge round the edge of the map, so no drive ends falling off the world."""
    out = []
    edge = TERRAIN_SIZE / 2 - 6
    step = 20
    for k in range(int(TERRAIN_SIZE / step)):
        t = -TERRAIN_SIZE / 2 + (k + 0.5) * step
        for x, z, yaw in ((t, edge, 0), (t, -edge, 0), (edge, t, 90), (-edge, t, 90)):
            ground = height(x, z)
            # 3 m above the ground, and deep enough below it to cover the slope of a 20 m stretch
            hedge = solid_box("Hedge%d" % len(out), (x, ground - 1.5, z), (step + 0.5, 9, 2.5),
                              [0.2, 0.4, 0.16, 1], (0, yaw, 0))
            hedge["components"][0]["mesh"] = "hedge"  # leafy lumps; the collider stays the box
            out.append(hedge)
    return {"name": "Boundary", "children": out}


FIELDS = [(-90, 30, 40, 25), (90, 90, 50, 30), (40, -70, 35, 25), (-110, -90, 30, 30), (200, -110, 45, 35),
          (-300, 120, 30, 40), (-60, 170, 25, 30), (320, 180, 35, 40), (-200, -140, 30, 30)]


def fences():
    out = []
    for cx, cz, hx, hz in FIELDS:
        corners = [(cx - hx, cz - hz), (cx + hx, cz - hz), (cx + hx, cz + hz), (cx - hx, cz + hz)]
        for a, b in zip(corners, corners[1:] + corners[:1]):
            length = math.hypot(b[0] - a[0], b[1] - a[1])
            pieces = int(math.ceil(length / 8))
            for k in range(pieces):
                p0 = (a[0] + (b[0] - a[0]) * k / pieces, a[1] + (b[1] - a[1]) * k / pieces)
                p1 = (a[0] + (b[0] - a[0]) * (k + 1) / pieces, a[1] + (b[1] - a[1]) * (k + 1) / pieces)
                mid = ((p0[0] + p1[0]) / 2, (p0[1] + p1[1]) / 2)
                if not clear_of_routes(mid, 9) or near_water(mid, 3):
                    continue  # a gate where a road passes
                out.append(solid_box("Fence%d" % len(out), (mid[0], height(*mid) + 0.6, mid[1]),
                                     (0.15, 1.2, length / pieces), [0.8, 0.65, 0.5, 1], (0, heading(p0, p1), 0),
                                     texture="wood", tiling=(1, length / pieces / 2)))
    return {"name": "Fences", "children": out}


def farmyard():
    return {"name": "Farmyard", "children": [
        solid_box("Barn", (30, 3, 30), (12, 6, 16), [0.6, 0.15, 0.1, 1]),
        solid_box("House", (-30, 3, 20), (10, 6, 8), [0.9, 0.88, 0.8, 1]),
        solid_box("HayStack", (25, 1, -35), (4, 2, 6), [1, 1, 1, 1], texture="hay"),
    ] + building_dressing()}


GLASS = [0.25, 0.38, 0.5, 1]


def building_dressing():
    """Roofs, windows and doors on the farmyard's buildings; drawn only, the walls' boxes collide."""
    barn_roof, house_roof, trim = [0.3, 0.3, 0.32, 1], [0.55, 0.2, 0.12, 1], [0.95, 0.93, 0.88, 1]
    out = [
        cube("BarnRoof", (30, 6, 30), (13, 4, 17), barn_roof, mesh="roof"),
        cube("BarnDoor", (30, 2, 38.05), (5, 4, 0.1), [0.45, 0.1, 0.07, 1]),
        cube("BarnDoorCross", (30, 2, 38.12), (0.3, 5.6, 0.05), trim, (0, 0, 38.7)),
        cube("BarnDoorCross2", (30, 2, 38.12), (0.3, 5.6, 0.05), trim, (0, 0, -38.7)),
        cube("BarnLoft", (30, 5.2, 38.05), (1.6, 1.2, 0.1), GLASS),
        cube("HouseRoof", (-30, 6, 20), (11, 3, 9), house_roof, mesh="roof"),
        cube("Chimney", (-27, 8, 20), (0.9, 2.2, 0.9), [0.5, 0.3, 0.25, 1]),
        cube("HouseDoor", (-30, 1.2, 24.05), (1.3, 2.4, 0.1), [0.35, 0.22, 0.12, 1]),
    ]
    for n, (x, y) in enumerate([(-33, 1.6), (-27, 1.6), (-33, 4.3), (-27, 4.3), (-30, 4.3)]):
        out.append(cube("HouseWindow%d" % n, (x, y, 24.05), (1.3, 1.1, 0.08), GLASS))
        out.append(cube("HouseSill%d" % n, (x, y - 0.62, 24.1), (1.5, 0.12, 0.15), trim))
    for n, z in enumerate([17.8, 22.2]):
        out.append(cube("HouseSideWindow%d" % n, (-35.05, 4.3, z), (0.08, 1.1, 1.3), GLASS))
    for n, z in enumerate([25, 35]):
        out.append(cube("BarnWindow%d" % n, (36.05, 3.5, z), (0.08, 1.2, 1.8), GLASS))
    return out


# --- levels -------------------------------------------------------------------------------------
def tow_poses(lv):
    """(zone, car) pairs of a level: the parking zone's centre and the tow car's place behind the snap pose."""
    out = []
    pts = [place(p) for p, _ in lv["route"]]
    for k, (_, kind) in enumerate(lv["route"]):
        if kind == "p":
            zone, nxt = pts[k], pts[k + 1]
            yaw = math.radians(heading(zone, nxt))
            out.append((zone, (zone[0] - math.sin(yaw) * CAR_BEHIND, zone[1] - math.cos(yaw) * CAR_BEHIND)))
    return out


def check(level_index, lv):
    pts = [place(lv["start"])] + [place(p) for p, _ in lv["route"]]
    for a, b in zip(pts, pts[1:]):
        for t in [k / 50 for k in range(51)]:
            x, z = a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t
            if near_water((x, z), 2) and not (abs(z) < BRIDGE_HALF_WIDTH - 2 and on_bridge(x, z)):
                sys.exit("level %d: the route %s -> %s runs into water" % (level_index, a, b))
    for zone, car in tow_poses(lv):
        if slope_degrees(*zone) > 2 or slope_degrees(*car) > 2:
            sys.exit("level %d: the parking zone at %s is on a slope" % (level_index, zone))
    kinds = [k for _, k in lv["route"]]
    if level_index in FINISH_CUBE_LEVELS:
        kinds = kinds[:-1] + ["e"]
    towing = level_index % 2 == 1
    if kinds[-1] != "e" or kinds.count("e") != 1 or (kinds.count("p") == 1) != towing or kinds.count("p") > 1:
        sys.exit("level %d: a route ends with its one final point; towing levels (odd) have one parking zone" % level_index)


def level_root(k, lv):
    check(k, lv)
    start = place(lv["start"])
    first = place(lv["route"][0][0])
    children = [{"name": "Start", "position": r3((start[0], ground(*start) + RIDE_HEIGHT, start[1])),
                 "euler": [0, round(heading(start, first), 3), 0]}]
    points = []
    pts = [place(p) for p, _ in lv["route"]]
    for n, ((_, kind), p) in enumerate(zip(lv["route"], pts)):
        if kind == "e" and k in FINISH_CUBE_LEVELS:
            kind = "f"
        size = SIZES[kind]
        yaw = heading(pts[n - 1] if n else start, p)
        points.append({"name": "P%d" % (n + 1), "tag": TAGS[kind], "active": n == 0,
                       "position": r3((p[0], ground(*p), p[1])), "euler": [0, round(yaw, 3), 0],
                       "components": [{"type": "BoxCollider", "isTrigger": True, "size": size, "center": [0, size[1] / 2, 0]}],
                       "children": [cube("Marker", (0, size[1] / 2, 0), size, COLOURS[kind])]})
        if kind == "p":
            yaw_out = heading(p, pts[n + 1])
            children.append({"name": "TruckSetPos", "position": r3((p[0], ground(*p) + RIDE_HEIGHT, p[1])),
                             "euler": [0, round(yaw_out, 3), 0]})
    children.insert(0, {"name": "CheckPoints", "children": points})
    children += passengers(k, lv)
    return {"name": "Level%d" % k, "active": False, "children": children}


def tow_car(n, pos, yaw, colour):
    x, z = pos
    wheels = [("WheelFL", (-0.78, 0, 1.35)), ("WheelFR", (0.78, 0, 1.35)), ("WheelRL", (-0.78, 0, -1.35)), ("WheelRR", (0.78, 0, -1.35))]
    return {"name": "Car%d" % n, "tag": "TowCar", "active": False,
            "position": r3((x, ground(x, z) + 0.62, z)), "euler": [0, round(yaw, 3), 0],
            "components": [{"type": "Rigidbody", "mass": 1100, "isKinematic": True, "angularDrag": 0.2, "centerOfMass": [0, 0.1, 0]}],
            "children": [
                {"name": "Body", "components": [{"type": "BoxCollider", "center": [0, 0.35, 0], "size": [1.75, 0.7, 4.3]}]},
                {"name": "Top", "components": [{"type": "BoxCollider", "center": [0, 0.95, -0.2], "size": [1.6, 0.55, 2.2]}]},
            ] + tow_car_model(colour) + [
                {"name": w, "position": list(p), "components": [{"type": "WheelCollider", "radius": 0.33, "grip": 1.1, "rollInfluence": 0.1}]}
                for w, p in wheels]}


def tow_car_model(colour):
    """What a tow car looks like: a saloon with a glass cabin under its roof, bumpers, lights and four
    wheels; only drawn (the car's colliders are its Body and Top boxes)."""
    dark, chrome = [0.08, 0.08, 0.08, 1], [0.75, 0.75, 0.78, 1]
    model = [
        cube("BodyModel", (0, 0.38, 0), (1.75, 0.56, 4.3), colour),
        cube("BonnetModel", (0, 0.7, 1.45), (1.7, 0.1, 1.35), colour),
        cube("BootModel", (0, 0.7, -1.75), (1.7, 0.1, 0.8), colour),
        cube("CabinModel", (0, 0.97, -0.2), (1.58, 0.56, 2.3), GLASS, mesh="cabin"),
        cube("RoofModel", (0, 1.27, -0.32), (1.6, 0.06, 1.2), colour),
        cube("BumperFront", (0, 0.25, 2.17), (1.8, 0.2, 0.12), chrome),
        cube("BumperRear", (0, 0.25, -2.17), (1.8, 0.2, 0.12), chrome),
        cube("Grille", (0, 0.45, 2.16), (0.8, 0.18, 0.04), dark),
        cube("Plate", (0, 0.45, -2.16), (0.5, 0.14, 0.04), [0.95, 0.92, 0.3, 1]),
    ]
    for side in (-1, 1):
        model += [cube("HeadLight%s" % ("L" if side < 0 else "R"), (side * 0.62, 0.5, 2.16), (0.34, 0.14, 0.04), [1, 0.97, 0.8, 1]),
                  cube("TailLight%s" % ("L" if side < 0 else "R"), (side * 0.66, 0.52, -2.16), (0.3, 0.14, 0.04), [0.85, 0.08, 0.05, 1])]
        for z in (1.35, -1.35):
            # The wheel mesh is 0.35 wide: a 0.23 m tyre, with a chrome hub.
            model.append({"name": "Wheel%s%s" % ("F" if z > 0 else "R", "L" if side < 0 else "R"),
                          "position": r3((side * 0.8, 0, z)), "scale": [0.65, 0.66, 0.66],
                          "components": [{"type": "MeshRenderer", "mesh": "wheel", "materials": [{"color": dark}, {"color": chrome}]}]})
    return model


def tow_cars():
    colours = [[0.8, 0.1, 0.1, 1], [0.1, 0.3, 0.8, 1], [0.9, 0.9, 0.9, 1], [0.2, 0.6, 0.3, 1],
               [0.9, 0.6, 0.1, 1], [0.5, 0.2, 0.6, 1], [0.2, 0.2, 0.2, 1]]
    cars = []
    for n, k in enumerate(range(1, 14, 2)):
        lv = LEVELS[k]
        (zone, car), = tow_poses(lv)
        nxt = [place(p) for p, kind in lv["route"]][[kind for _, kind in lv["route"]].index("p") + 1]
        cars.append(tow_car(n + 1, car, heading(zone, nxt), colours[n]))
    return {"name": "TowCars", "children": cars}


# --- the player's pickup ------------------------------------------------------------------------
def vehicle():
    wheels = [("WheelFL", (-0.82, 0, 1.55)), ("WheelFR", (0.82, 0, 1.55)), ("WheelRL", (-0.82, 0, -1.55)), ("WheelRR", (0.82, 0, -1.55))]
    gp = {
        "type": "GamePlay",
        "Level": ["/Levels/Level%d" % k for k in range(14)],
        "SetLevelTime": [lv["time"] for lv in LEVELS],
        "PlayerStartingPoint": ["/Levels/Level%d/Start" % k for k in range(14)],
        "TruckSetPos": ["/Levels/Level%d/TruckSetPos" % k if k % 2 else None for k in range(14)],
        "JoinCars": ["/TowCars/Car%d" % n for n in range(1, 8)],
        "join1": "/Vehicle/join1", "join2": "/Vehicle/join2", "CameraView": "/Vehicle/CameraView",
        "Arrow": "/Vehicle/Arrow",
        "InstructionPanel": "/GameCanvas/InstructionPanel", "LevelCompletePanel": "/GameCanvas/LevelCompletePanel",
        "GameOverPanel": "/GameCanvas/GameOverPanel", "NextBtn": "/GameCanvas/LevelCompletePanel/NextBtn",
        "TimerText": "/GameCanvas/TimerText", "CheckText": "/GameCanvas/CheckText",
        "InsText": "/GameCanvas/InstructionPanel/InsText",
        "CpSound": "checkpoint", "Source": "/Vehicle",
        "DromoCamera": "/DromoCamera", "Camera1": "/Vehicle/Camera1", "Camera2": "/Vehicle/Camera2", "cam": 0,
        "ster": "/GameCanvas/ster", "tillt": "/GameCanvas/tillt", "time": 0,
    }
    body = [0.85, 0.65, 0.1, 1]
    children = [
        {"name": "Chassis", "components": [{"type": "BoxCollider", "center": [0, 0.3, 0], "size": [1.9, 0.8, 5.0]}]},
        {"name": "Cab", "components": [{"type": "BoxCollider", "center": [0, 1.05, 0.4], "size": [1.8, 0.7, 2.0]}]},
        cube("ChassisModel", (0, 0.3, 0), (1.9, 0.8, 5.0), body),
        cube("CabModel", (0, 1.05, 0.4), (1.8, 0.7, 2.0), [0.2, 0.25, 0.3, 1]),
    ]
    for w, p in wheels:
        children.append({"name": w, "position": list(p), "components": [
            {"type": "WheelCollider", "radius": 0.42, "grip": 1.4, "rollInfluence": 0.12}]})
        children.append(cube(w + "Model", p, (0.3, 0.84, 0.84), [0.1, 0.1, 0.1, 1], mesh="wheel"))
    children += [
        cube("join2", TRUCK_HITCH, (0.15, 0.15, 0.5), [0.3, 0.3, 0.3, 1], active=False),
        cube("join1", (TRUCK_HITCH[0], TRUCK_HITCH[1], TRUCK_HITCH[2] - TOW_BAR / 2), (0.12, 0.12, TOW_BAR),
             [0.3, 0.3, 0.3, 1], active=False,
             extra=[{"type": "Animator", "controller": "towbar_extend", "enabled": False}],
             children=[{"name": "Hook", "position": [0, 0, -0.5], "components": [
                 {"type": "Animator", "controller": "hook_lock", "enabled": False},
                 {"type": "MeshRenderer", "mesh": "sphere", "materials": [{"color": [0.2, 0.2, 0.2, 1]}]}]}]),
        guidance_arrow(),
    ] + view_cameras() + [
        {"name": "CameraView", "active": False, "position": [7, 2.5, -4], "euler": [12, -60, 0], "components": [{"type": "Camera", "fieldOfView": 50, "depth": 2}]},
    ]
    models = {"frontLeftModel": "WheelFL", "frontRightModel": "WheelFR", "rearLeftModel": "WheelRL", "rearRightModel": "WheelRR"}
    controller = {"type": "VehicleController"}
    controller.update({k: "/Vehicle/%sModel" % v for k, v in models.items()})
    return garage_models({"name": "Vehicle", "tag": "Player", "position": [0, 1, -10], "components": [
        {"type": "Rigidbody", "mass": 1600, "centerOfMass": [0, 0.05, 0.1], "angularDrag": 0.1},
        controller,
        {"type": "AudioSource"},
        gp,
        {"type": "TowHitch", "hitchPoint": list(TRUCK_HITCH), "carHook": list(CAR_HOOK)},
    ] + vehicle_extras(), "children": children + vehicle_extra_children()})


def guidance_arrow():
    """A solid 3D arrow above the cab that turns to face the next goal. Its shape leans back towards
    the chase camera, so from behind it reads as an arrow pointing ahead, not as a plank."""
    return {"name": "Arrow", "position": [0, 3.5, 0.8], "children": [
        cube("Shape", (0, 0, 0), (1.3, 1.3, 1.6), [1, 0.72, 0.05, 1], (-50, 0, 0), mesh="arrow3d")]}


# --- the cameras -------------------------------------------------------------------------------
def chase_camera():
    """The package's chase camera: close behind, quick to swing back after a turn (settled within a
    second), and pulled back over the tow car once it hangs behind, so both stay in view."""
    return {"name": "DromoCamera", "position": [0, 4, -20], "components": [
        {"type": "Camera", "fieldOfView": 60, "farClip": 1500},
        {"type": "ChaseCamera", "target": "/Vehicle", "distance": 7.5, "height": 3.0, "lookHeight": 1.6,
         "followDamping": 9, "rotationDamping": 6, "speedFieldOfView": 8,
         "trailers": ["/TowCars/Car%d" % n for n in range(1, 8)], "trailerReach": 12, "trailerHeight": 0.45}]}


def view_cameras():
    """CameraChange's other two views: over the hood (the road ahead from the driver's height) and from
    high above, looking ahead of the pickup so the next turns are on screen."""
    return [
        {"name": "Camera1", "active": False, "position": [0, 1.45, 1.2], "euler": [6, 0, 0],
         "components": [{"type": "Camera", "fieldOfView": 68, "nearClip": 0.1, "depth": 1}]},
        {"name": "Camera2", "active": False, "position": [0, 55, -22], "euler": [60, 0, 0],
         "components": [{"type": "Camera", "fieldOfView": 55, "farClip": 1500, "depth": 1}]},
    ]


# --- the garage's pickups on the player's vehicle -------------------------------------------------
# The ground under the vehicle's origin at rest: where the garage models' own origin goes.
MODEL_DROP = -0.55


def garage_models(v):
    """The player's vehicle shows the garage pickup stored in "Vehicle" (CarActive), each model with its
    applied wheels, flag and suspension (ChangeWheels); VehicleTuning sets the driving from its stats."""
    v["children"] = [c for c in v["children"] if c["name"] not in
                     ("ChassisModel", "CabModel", "WheelFLModel", "WheelFRModel", "WheelRLModel", "WheelRRModel")]
    cars = []
    for k in range(4):
        car = pickup_model(k, "/Vehicle/Car%d" % k, k == 0, with_controller=False)
        car["position"] = [0, MODEL_DROP, 0]
        cars.append(car)
    v["children"] += cars
    for c in v["components"]:
        if c["type"] == "VehicleController":
            for key in ("frontLeftModel", "frontRightModel", "rearLeftModel", "rearRightModel"):
                c.pop(key, None)
    v["components"] += [{"type": "CarActive", "Car": ["/Vehicle/Car%d" % k for k in range(4)]}, {"type": "VehicleTuning"}]
    return v



# --- finish trigger, passengers, moving props ---------------------------------------------------
def vehicle_extras():
    """The finish trigger, the airborne camera switch and the slider steering on the player's pickup."""
    return [
        {"type": "LevelComplete", "CompletePanel": "/GameCanvas/LevelCompletePanel",
         "NextBtn": "/GameCanvas/LevelCompletePanel/NextBtn"},
        {"type": "CheckWheel", "WheelLF": "/Vehicle/WheelFL", "WheelRf": "/Vehicle/WheelFR",
         "Camera": "/Vehicle/AirCamera", "pos": AIR_CAMERA_HEIGHT},
        # Slider steering, off by default: while on, the slider's angle replaces the driver's steering
        # between physics steps; a level that wants it enables it and shows the slider.
        {"type": "CarMovenment", "enabled": False, "mainSlider": "/GameCanvas/SteerSlider",
         "FL": "/Vehicle/WheelFL", "FR": "/Vehicle/WheelFR", "WheelFL": "/Vehicle/Car0/WheelFL", "WheelFR": "/Vehicle/Car0/WheelFR"},
    ]


AIR_CAMERA_HEIGHT = -5  # below every road: the camera follows any jump


def vehicle_extra_children():
    """The steering wheel in the cab and the camera that shows while the pickup is airborne."""
    return [
        cube("SteeringWheel", (-0.4, 1.25, 1.15), (0.42, 0.42, 0.06), [0.12, 0.12, 0.12, 1], (-25, 0, 0), mesh="cylinder",
             extra=[{"type": "SteeringWheelRotation", "steeringWheelRotationAmount": 0, "wheelRotationDampening": 0.5,
                     "frontLeftWheel": "/Vehicle/Car0/WheelFL", "frontRightWheel": "/Vehicle/Car0/WheelFR"}]),
        {"name": "AirCamera", "active": False, "position": [-9, 3.5, -2], "euler": [10, 75, 0],
         "components": [{"type": "Camera", "fieldOfView": 55, "depth": 1.5}]},
    ]


def passenger_spot(a, b, side_metres=5.5):
    """A place beside the road from A to B, a third of the way along, on whichever side is clear."""
    t = 1 / 3
    mx, mz = a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t
    length = math.hypot(b[0] - a[0], b[1] - a[1]) or 1
    nx, nz = (b[1] - a[1]) / length, -(b[0] - a[0]) / length
    for sign in (1, -1):
        p = (mx + sign * nx * side_metres, mz + sign * nz * side_metres)
        if clear_of_routes(p, 4.5) and not near_water(p, 3):
            return p
    return None


def passengers(k, lv):
    """A figure waiting by the first stretch of road of every other level, level 0 first."""
    if k % 2:
        return []
    start = place(lv["start"])
    first = place(lv["route"][0][0])
    p = passenger_spot(start, first)
    if p is None:
        return []
    x, z = p
    skin, coat = [0.9, 0.72, 0.58, 1], [0.2, 0.35, 0.7, 1]
    return [{"name": "Passenger", "position": r3((x, ground(x, z) + 0.95, z)), "euler": [0, round(heading(p, start), 3), 0],
             "components": [
                 {"type": "Rigidbody", "mass": 70, "constraints": 112, "angularDrag": 1},
                 {"type": "CapsuleCollider", "radius": 0.3, "height": 1.8},
                 {"type": "Animator", "controller": "passenger"},
                 {"type": "Passanger"}],
             "children": [cube("Body", (0, -0.05, 0), (0.5, 1.2, 0.35), coat, mesh="capsule"),
                          cube("Head", (0, 0.72, 0), (0.3, 0.3, 0.3), skin, mesh="sphere")]}]


def windmill():
    """A windmill on the hill north of the yard, seen from every level; its sails turn about their hub."""
    x, z = -20, 100
    h = height(x, z)
    sails = [cube("Sail%d" % n, (0, 3.2, 0), (0.15, 6.4, 1.1), [0.92, 0.9, 0.85, 1], (n * 90, 0, 0)) for n in range(4)]
    for n, sail in enumerate(sails):
        sail["position"] = r3((0, 3.2 * math.cos(math.radians(n * 90)), 3.2 * math.sin(math.radians(n * 90))))
    return {"name": "Windmill", "position": r3((x, h, z)), "euler": [0, 90, 0], "children": [
        solid_box("Tower", (0, 6, 0), (4, 12, 4), [0.85, 0.8, 0.7, 1]),
        cube("Cap", (0, 12.6, 0), (4.6, 1.6, 4.6), [0.45, 0.2, 0.15, 1], mesh="cone"),
        {"name": "Sails", "position": [-2.4, 11, 0], "components": [{"type": "WheelRotation", "rotspeed": 40}],
         "children": [cube("Hub", (0, 0, 0), (0.5, 0.8, 0.8), [0.3, 0.3, 0.3, 1], (0, 0, 90), mesh="cylinder")] + sails},
    ]}


def water_wheel():
    """A mill wheel in the river beside the bridge, turned by the stream."""
    x, z = RIVER_X, 40
    paddles = [cube("Paddle%d" % n, (0, 2.1 * math.cos(math.radians(n * 45)), 2.1 * math.sin(math.radians(n * 45))),
                    (1.6, 0.9, 0.12), [0.45, 0.3, 0.18, 1], (n * 45, 0, 0)) for n in range(8)]
    return {"name": "WaterWheel", "position": r3((x, RIVER_LEVEL + 1.2, z)), "children": [
        {"name": "Wheel", "components": [{"type": "WheelRotation", "rotspeed": -30}],
         "children": [cube("Rim", (0, 0, 0), (1.4, 4.6, 4.6), [0.4, 0.27, 0.15, 1], mesh="wheel")] + paddles},
        solid_box("Axle", (0, 0, 0), (4.5, 0.4, 0.4), [0.3, 0.3, 0.3, 1]),
    ]}


def steer_slider():
    """The slider CarMovenment reads; shown from the console or a level that wants slider steering."""
    return {"name": "SteerSlider", "active": False, "components": [
        rect((0.5, 0.08), (0.5, 0.08), (420, 40)), {"type": "Image", "color": [1, 1, 1, 0.5]},
        {"type": "Slider", "minValue": -35, "maxValue": 35, "value": 0}]}


# --- the HUD ------------------------------------------------------------------------------------
def rect(amin, amax, size, pos=(0, 0)):
    return {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax), "sizeDelta": list(size), "anchoredPosition": list(pos)}


def text(name, anchor, size, value, font, **obj):
    o = {"name": name, "components": [rect(anchor, anchor, size), {"type": "Text", "text": value, "fontSize": font}]}
    o.update(obj)
    return o


def button(name, anchor, size, label, op, colour=(0.95, 0.7, 0.1, 1), target=("/Vehicle", "GamePlay"), arg=None,
           ad_hook=None, keys=None, **obj):
    action = {"target": target[0], "component": target[1], "op": op}
    if arg is not None:
        action["arg"] = arg
    actions = [action] if op else []
    if ad_hook:
        actions.append(ad_hook_action(ad_hook))
    pressed = {"type": "Button", "onClick": actions}
    if keys:
        pressed["keys"] = keys
    o = {"name": name, "components": [rect(anchor, anchor, size), {"type": "Image", "color": list(colour)}, pressed],
         "children": [text("Label", (0.5, 0.5), size, label, 30)]}
    o.update(obj)
    return o


# A level hook of the direct ad controller, reached through the canvas's AdsScriptLink. Hooks sit
# only on buttons whose own action asks for no full-screen ad (the pause button already asks the
# ad manager for an interstitial), so one press never puts two ads on screen.
def ad_hook_action(hook):
    return {"target": "/GameCanvas", "component": "AdsScriptLink", "op": hook}


# --- panels: modal, on an opaque card clear of the bottom-left medium banner --------------------
# Canvas units are the banners' dp (one UI scale), so the 300 x 250 medium rectangle the pause and
# level-end panels show at the bottom left takes the same room at any window size; every card
# keeps to the right of it.
BANNER_RESERVE = (300, 250)
CARD_MARGIN = 30
CARD_LEFT = BANNER_RESERVE[0] + CARD_MARGIN


def card_rect():
    """The card's place: the canvas less the banner's column on the left and a margin round it."""
    return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
            "sizeDelta": [-(CARD_LEFT + CARD_MARGIN), -2 * CARD_MARGIN],
            "anchoredPosition": [(CARD_LEFT - CARD_MARGIN) / 2, 0]}


def panel(name, title, buttons, active=False, extra=None):
    """A modal panel: an opaque card over a dimmed screen; while it shows, nothing behind it takes a
    pointer (the pause button under the instruction panel included)."""
    return {"name": name, "active": active, "components": [
        card_rect(), {"type": "Image", "color": [0.13, 0.16, 0.2, 1], "modal": True, "backdrop": [0, 0, 0, 0.6]}],
        "children": [wide_text("Title", 0.86, 100, title, 56)] + (extra or []) + buttons}


def wide_text(name, fy, height, value, font):
    """A text across its card, at FY of its height: it never reaches past the card's edges."""
    return {"name": name, "components": [
        {"type": "RectTransform", "anchorMin": [0, fy], "anchorMax": [1, fy], "sizeDelta": [-40, height]},
        {"type": "Text", "text": value, "fontSize": font}]}


def card_button(name, fx, fy, size, label, op, keys=None, **kw):
    """A panel button at fractions of its card."""
    return pause_button(name, (fx, fy), size, label, op, keys=keys, **kw)


# What the desktop keys do, on the pause panel.
KEYS_LINE = "Esc / P: resume    C: camera    Enter: OK    arrows / WASD: drive    Space: brake"
# What a game controller's buttons do, on the same line while a pad is the player's input.
PAD_LINE = "Start: resume    Y: camera    A: OK    d-pad: choose    stick / RT / LT: drive    B: brake"


def keys_line():
    """The pause panel's line of keys; its KeysLine shows the pad's buttons while a pad is in use."""
    line = wide_text("KeysText", 0.08, 40, KEYS_LINE, 18)
    line["components"].append({"type": "KeysLine", "keys": KEYS_LINE, "pad": PAD_LINE})
    return line


def hud_controls():
    """The driving HUD under the panels: timer, route counter, camera, control mode, pause."""
    return [
        text("TimerText", (0.5, 0.94), (200, 60), "", 44),
        steer_slider(),
        text("CheckText", (0.9, 0.94), (220, 60), "0 / 0", 36),
        button("CameraBtn", (0.95, 0.8), (100, 60), "CAM", "CameraChange", keys="C"),
    ] + control_mode_toggle() + [
        # Before the panels, so the instruction panel's backdrop covers it: no pause while it shows.
        pause_button("PauseBtn", (0.05, 0.92), (90, 60), "II", "PauesGame", keys="Escape P"),
    ]


def control_mode_toggle():
    """One button naming the control mode in force (ControlModeHud shows it): a press moves to the
    next mode through PauseGame, so the vehicle steers that way, and through GamePlay. GamePlay's
    Steer shows `tillt` and its Tilt shows `ster`, so `tillt` is the one shown in wheel mode."""
    both = lambda op: [{"target": "/Vehicle", "component": "GamePlay", "op": op},
                       {"target": "/GameCanvas", "component": "PauseGame", "op": op}]
    def mode_button(name, label, ops, active):
        b = button(name, (0.95, 0.68), (100, 60), label, None, active=active)
        b["components"][2]["onClick"] = ops
        return b
    return [mode_button("tillt", "WHEEL", both("Tilt"), True),
            mode_button("ster", "TILT", both("Steer"), False),
            mode_button("ArrowsMode", "ARROWS", both("Steer"), False)]


def hud():
    return {"name": "GameCanvas", "components": [
        {"type": "Canvas", "referenceResolution": [1280, 720]},
        {"type": "PauseGame", "Paused": "/GameCanvas/Paused", "SettingPannel": "/GameCanvas/SettingPannel",
         "ster": "/GameCanvas/SettingPannel/ster", "tillt": "/GameCanvas/SettingPannel/tillt",
         "Both": "/GameCanvas/SettingPannel/Both"},
        {"type": "ControlModeHud", "Wheel": "/GameCanvas/tillt", "Tilt": "/GameCanvas/ster", "Arrows": "/GameCanvas/ArrowsMode"},
        {"type": "LevelBanners"},
        {"type": "PauseKeeper", "Paused": "/GameCanvas/Paused"},
        {"type": "AdsScriptLink"}], "children": hud_controls() + [
        panel("InstructionPanel", "MISSION", [card_button("OkBtn", 0.5, 0.2, (260, 80), "OK", "InstExit", keys="Return",
                                                          target=("/Vehicle", "GamePlay"), ad_hook="LevelPlay")],
              active=True,
              extra=[wide_text("InsText", 0.52, 240, "", 40)]),
        panel("LevelCompletePanel", "LEVEL COMPLETE",
              [card_button("NextBtn", 0.8, 0.3, (220, 80), "NEXT", "Next", keys="Return", ad_hook="LevelComplete"),
               card_button("RetryBtn", 0.5, 0.3, (220, 80), "RETRY", "RetryGame", ad_hook="LevelComplete"),
               card_button("HomeBtn", 0.2, 0.3, (220, 80), "HOME", "Home", ad_hook="LevelComplete")]),
        panel("GameOverPanel", "LEVEL FAILED",
              [card_button("RetryBtn", 0.7, 0.3, (220, 80), "RETRY", "RetryGame", keys="Return", ad_hook="LevelFail"),
               card_button("HomeBtn", 0.3, 0.3, (220, 80), "HOME", "Home", ad_hook="LevelFail")]),
        panel("Paused", "PAUSED", [card_button("ResumeBtn", 0.5, 0.64, (300, 76), "RESUME", "ResumeGame",
                                               keys="Escape P Return"),
                                   card_button("RetryBtn", 0.3, 0.44, (220, 70), "RETRY", "RetryGame",
                                               ad_hook="LevelPause"),
                                   card_button("HomeBtn", 0.7, 0.44, (220, 70), "HOME", "Home", ad_hook="LevelPause"),
                                   card_button("SettingsBtn", 0.3, 0.26, (220, 70), "CONTROLS", "OpenSettingPannel"),
                                   card_button("MoreBtn", 0.7, 0.26, (220, 70), "MORE GAMES", "OpenUrl",
                                               arg=MORE_GAMES_URL),
                                   keys_line()]),
        panel("SettingPannel", "CONTROLS", [card_button("ster", 0.2, 0.5, (220, 80), "WHEEL", "Steer"),
                                           card_button("tillt", 0.5, 0.5, (220, 80), "TILT", "Tilt"),
                                           card_button("Both", 0.8, 0.5, (220, 80), "ARROWS", "BothWay"),
                                           controls_close_button()]),
    ]}


def panels_last(canvas):
    """The modal panels after everything else on the HUD, so each lies over every gauge and takes the
    pointers over it."""
    kids = canvas["children"]
    modal = lambda o: any(c.get("type") == "Image" and c.get("modal") for c in o.get("components", []))
    canvas["children"] = [o for o in kids if not modal(o)] + [o for o in kids if modal(o)]
    return canvas


def controls_close_button():
    """CLOSE of the controls panel, which opens only over the pause panel. CloseSettingPannel sets
    time scale 1 whatever is on screen, so the pause panel it goes back to would sit over a running
    level: PauseKeeper then puts the pause's frozen time back while that panel shows."""
    b = card_button("CloseBtn", 0.5, 0.22, (260, 76), "CLOSE", "CloseSettingPannel", keys="Escape Return")
    b["components"][2]["onClick"].append({"target": "/GameCanvas", "component": "PauseKeeper", "op": "KeepPaused"})
    return b


# The address behind the pause panel's "more games" button.
MORE_GAMES_URL = "https://play.google.com/store/apps/developer?id=Haybarrow+Games"


def pause_button(name, anchor, size, label, op, arg=None, ad_hook=None, target=("/GameCanvas", "PauseGame"), **obj):
    return button(name, anchor, size, label, op, target=target, arg=arg, ad_hook=ad_hook, **obj)


# --- the time of day and the weather chosen in the menu -----------------------------------------
RAIN_DROPS = 160


def weather():
    drops = [cube("Drop%d" % k, (0, -100, 0), (0.04, 0.9, 0.04), [0.82, 0.87, 0.96, 0.7]) for k in range(RAIN_DROPS)]
    for d in drops:
        d["components"][0]["castShadows"] = False
    return {"name": "Weather", "components": [{"type": "DayAndWeather", "Sun": "/Sun", "Rain": "/Weather/Rain"}],
            "children": [{"name": "Rain", "active": False, "children": drops}]}


def scene():
    rng = random.Random(7)
    return {"objects": [
        {"name": "Sun", "euler": [50, -30, 0], "components": [{"type": "Light", "intensity": 1.1}]},
        chase_camera(),
        terrain(), water_dressing(water()), bridge(), roads(), farmyard(), fences(), trees(rng), boundary(), windmill(), water_wheel(),
        {"name": "Levels", "children": [level_root(k, lv) for k, lv in enumerate(LEVELS)]},
        tow_cars(),
        vehicle(),
        {"name": "MobileControls", "components": [{"type": "MobileControls"}]},
        panels_last(hud_gauges(hud(), controller="/Vehicle", failure_panel="GameOverPanel")),
        weather(),
    ]}


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "scenes", "gameplay.json")
    with open(out, "w") as f:
        json.dump(scene(), f, indent=1, separators=(",", ": "))
        f.write("\n")
    for k, lv in enumerate(LEVELS):
        pts = [place(lv["start"])] + [place(p) for p, _ in lv["route"]]
        length = sum(math.hypot(b[0] - a[0], b[1] - a[1]) for a, b in zip(pts, pts[1:]))
        print("level %2d: %4.0f m, %3d s (%.1f m/s on average)" % (k, length, lv["time"], length / lv["time"]))


if __name__ == "__main__":
    main()
