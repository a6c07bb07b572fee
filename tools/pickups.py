"""The garage's pickups as scene objects, shared by the menu scene and the gameplay scene.

A pickup model has its body parts, four wheel holders (WheelFL, WheelFR, WheelRL, WheelRR) with the
five wheel styles each (Style0 to Style4, style 0 shown), a flag on a pole, and its customiser
ChangeWheels. The model's origin is on the ground, between the wheels.
"""

WHITE = [1, 1, 1, 1]


def r3(v):
    return [round(float(c), 3) for c in v]


def part(name, pos, scale, colour, mesh="cube", euler=(0, 0, 0), materials=None, **obj):
    o = {"name": name, "position": r3(pos), "scale": r3(scale),
         "components": [{"type": "MeshRenderer", "mesh": mesh, "materials": materials or [{"color": colour}]}]}
    if any(euler):
        o["euler"] = r3(euler)
    o.update(obj)
    return o


TYRE = [0.07, 0.07, 0.07, 1]


def wheel_style(style, radius, width):
    """The five wheel styles: a tyre and hub, then what sets the style apart."""
    d = 2 * radius
    def tyre(hub, scale_width=1.0, tyre_colour=TYRE):
        return part("Tyre", (0, 0, 0), (width * scale_width / 0.35, d, d), tyre_colour, mesh="wheel",
                    materials=[{"color": tyre_colour}, {"color": hub}])
    if style == 0:  # stock: black tyre, grey steel hub
        kids = [tyre([0.55, 0.55, 0.55, 1])]
    elif style == 1:  # chrome spokes
        kids = [tyre([0.85, 0.87, 0.92, 1]),
                part("Spokes", (0, 0, 0), (width * 1.05, d * 0.62, d * 0.62), [0.9, 0.92, 0.98, 1], mesh="spokes")]
    elif style == 2:  # off-road: wide, tall, knobbly tread, bronze hub
        kids = [tyre([0.55, 0.42, 0.25, 1], 1.45)]
        for k in range(10):
            kids.append(part("Knob%d" % k, (0, 0, 0), (width * 1.5, d * 1.06, d * 0.12), [0.05, 0.05, 0.05, 1],
                             euler=(k * 18, 0, 0)))
    elif style == 3:  # gold star
        kids = [tyre([0.95, 0.75, 0.2, 1]),
                part("Star", (0, 0, 0), (width * 1.05, d * 0.6, d * 0.6), [1, 0.82, 0.3, 1], mesh="spokes", euler=(18, 0, 0))]
    else:  # classic whitewall with a red hub
        kids = [tyre([0.8, 0.15, 0.12, 1]),
                part("Whitewall", (0, 0, 0), (width * 1.02 / 0.35, d * 0.8, d * 0.8), WHITE, mesh="wheel",
                     materials=[{"color": WHITE}, {"color": [0.8, 0.15, 0.12, 1]}])]
    return {"name": "Style%d" % style, "active": style == 0, "children": kids}


FLAG_TILING = 0.045  # each picture is this wide in the flag texture; see tools/make_textures.py


def flag_material():
    return {"color": WHITE, "texture": "flags", "tiling": [FLAG_TILING, 1], "offset": [0, 0]}


def flag(pos, path):
    return {"name": "Flag", "position": list(pos), "active": False, "children": [
        part("Pole", (0, 0.6, 0), (0.05, 0.6, 0.05), [0.8, 0.8, 0.8, 1], mesh="cylinder"),
        {"name": "Cloth", "position": [0, 1.0, 0], "scale": [0.9, 0.6, 1], "euler": [0, 90, 0],
         "components": [{"type": "MeshRenderer", "mesh": "flag", "materials": [flag_material()], "castShadows": False}]}]}


# Body shapes: (name, colour, parts); parts are (name, centre, size, colour or None for the body colour).
PICKUPS = [
    {"name": "PIckUp1", "colour": [0.75, 0.12, 0.1, 1], "wheel": (0.42, 0.3), "axles": (1.55, -1.55), "track": 0.85,
     "parts": [("Chassis", (0, 0.55, 0), (1.9, 0.5, 5.0), None), ("Hood", (0, 0.95, 1.65), (1.86, 0.35, 1.5), None),
               ("Cab", (0, 1.3, 0.35), (1.84, 1.05, 1.3), None), ("Glass", (0, 1.5, 1.0), (1.7, 0.5, 0.05), [0.5, 0.7, 0.85, 1]),
               ("BedFloor", (0, 0.85, -1.45), (1.86, 0.1, 2.0), [0.35, 0.25, 0.15, 1]),
               ("BedLeft", (-0.9, 1.05, -1.45), (0.08, 0.4, 2.0), None), ("BedRight", (0.9, 1.05, -1.45), (0.08, 0.4, 2.0), None),
               ("Tailgate", (0, 1.05, -2.45), (1.86, 0.4, 0.08), None), ("Bumper", (0, 0.45, 2.52), (1.95, 0.22, 0.1), [0.7, 0.7, 0.7, 1]),
               ("HayBale", (0, 1.2, -1.5), (1.2, 0.6, 0.8), [0.9, 0.78, 0.4, 1])],
     "flag": (0.7, 1.85, 0.0)},
    {"name": "PIckUp2", "colour": [0.15, 0.35, 0.75, 1], "wheel": (0.5, 0.36), "axles": (1.45, -1.45), "track": 0.92,
     "parts": [("Chassis", (0, 0.8, 0), (1.95, 0.45, 4.6), None), ("Hood", (0, 1.2, 1.45), (1.9, 0.4, 1.3), None),
               ("Cab", (0, 1.6, 0.15), (1.9, 1.1, 1.9), None), ("Glass", (0, 1.8, 1.12), (1.75, 0.55, 0.05), [0.5, 0.7, 0.85, 1]),
               ("Bed", (0, 1.15, -1.55), (1.95, 0.45, 1.5), [0.1, 0.2, 0.45, 1]),
               ("RollBar", (0, 2.0, -0.95), (1.8, 0.12, 0.12), [0.15, 0.15, 0.15, 1]),
               ("RollLeft", (-0.85, 1.65, -0.95), (0.12, 0.7, 0.12), [0.15, 0.15, 0.15, 1]),
               ("RollRight", (0.85, 1.65, -0.95), (0.12, 0.7, 0.12), [0.15, 0.15, 0.15, 1]),
               ("LightBar", (0, 2.2, 0.6), (1.4, 0.12, 0.2), [1, 0.95, 0.6, 1]),
               ("Bull", (0, 0.9, 2.35), (1.6, 0.55, 0.12), [0.2, 0.2, 0.2, 1])],
     "flag": (0.8, 2.05, -1.0)},
    {"name": "PIckUp3", "colour": [0.9, 0.78, 0.15, 1], "wheel": (0.45, 0.32), "axles": (1.75, -1.6), "track": 0.88,
     "parts": [("Chassis", (0, 0.6, 0), (1.95, 0.55, 5.4), None), ("Hood", (0, 1.02, 1.9), (1.9, 0.3, 1.4), None),
               ("Cab", (0, 1.35, 0.25), (1.9, 1.05, 2.2), None), ("Roof", (0, 1.9, 0.25), (1.7, 0.08, 2.0), [0.15, 0.35, 0.15, 1]),
               ("Glass", (0, 1.55, 1.37), (1.75, 0.5, 0.05), [0.5, 0.7, 0.85, 1]),
               ("Stripe", (0, 0.95, 0), (1.97, 0.12, 5.2), [0.15, 0.35, 0.15, 1]),
               ("Bed", (0, 1.0, -1.85), (1.9, 0.35, 1.6), [0.2, 0.2, 0.2, 1]),
               ("Snorkel", (0.95, 1.55, 1.25), (0.1, 0.9, 0.1), [0.1, 0.1, 0.1, 1])],
     "flag": (-0.8, 1.9, -2.4)},
    # The fourth vehicle: only the stored keys know it (the garage never shows it).
    {"name": "PIckUp4", "colour": [0.92, 0.92, 0.9, 1], "wheel": (0.42, 0.3), "axles": (1.55, -1.55), "track": 0.85,
     "parts": [("Chassis", (0, 0.6, 0), (1.9, 0.6, 5.0), None), ("Hood", (0, 1.0, 1.7), (1.86, 0.3, 1.4), None),
               ("Cab", (0, 1.45, -0.2), (1.86, 1.25, 2.6), None), ("Glass", (0, 1.6, 1.12), (1.7, 0.55, 0.05), [0.5, 0.7, 0.85, 1]),
               ("Box", (0, 1.35, -1.9), (1.86, 1.1, 1.2), [0.8, 0.2, 0.15, 1])],
     "flag": (0.7, 2.1, -2.2)},
]

WHEEL_SLOTS = [("Fl", "WheelFL", -1, 0), ("Fr", "WheelFR", 1, 0), ("Rl", "WheelRL", -1, 1), ("Rr", "WheelRR", 1, 1)]


GLASS = [0.22, 0.33, 0.45, 1]
DARK = [0.06, 0.06, 0.06, 1]


def raised_body(p):
    """The body parts, with the chassis lifted clear of the wheels so they show under it."""
    radius, _ = p["wheel"]
    out = []
    for n, c, size, col in p["parts"]:
        if n == "Chassis":
            top = c[1] + size[1] / 2
            bottom = min(radius * 1.55, top - 0.12)
            c, size = (c[0], (top + bottom) / 2, c[2]), (size[0], top - bottom, size[2])
        out.append(part(n, c, size, col or p["colour"]))
    return out


def body_dressing(p):
    """What makes the body read as a pickup: a dark frame under it, arches over the wheels, side and
    rear windows in the cab, head and tail lights. Drawn only; added after the holders and flag so
    their child indices stay."""
    radius, width = p["wheel"]
    parts = {n: (c, size) for n, c, size, _ in p["parts"]}
    (cx, cy, cz), (w, h, length) = parts["Chassis"]
    top = cy + h / 2
    bottom = min(radius * 1.55, top - 0.12)
    front, rear = cz + length / 2, cz - length / 2
    out = [part("Frame", (0, (radius * 0.75 + bottom) / 2, cz), (2 * p["track"] - width - 0.1, bottom - radius * 0.75, length * 0.9), DARK)]
    for _, name, side, axle in WHEEL_SLOTS:
        out.append(part("Arch" + name[5:], (side * p["track"], 2 * radius + 0.04, p["axles"][axle]),
                        (width + 0.12, 0.08, 2 * radius * 1.15), DARK))
    (kx, ky, kz), (kw, kh, kl) = parts["Cab"]
    out += [part("SideWindows", (kx, ky + kh * 0.18, kz), (kw + 0.03, kh * 0.42, kl * 0.72), GLASS),
            part("RearWindow", (kx, ky + kh * 0.18, kz), (kw * 0.8, kh * 0.42, kl + 0.03), GLASS)]
    for side in (-1, 1):
        tag = "L" if side < 0 else "R"
        out += [part("HeadLight" + tag, (side * (w / 2 - 0.28), top - 0.12, front + 0.01), (0.34, 0.16, 0.04), [1, 0.97, 0.78, 1]),
                part("TailLight" + tag, (side * (w / 2 - 0.16), top - 0.12, rear - 0.01), (0.2, 0.22, 0.04), [0.85, 0.06, 0.04, 1])]
    return out


def pickup_model(k, path, active, with_controller=True, extra_components=None):
    """A pickup: its body parts, four wheel holders of five styles each, a flag, and its customiser."""
    p = PICKUPS[k]
    radius, width = p["wheel"]
    children = raised_body(p)
    lists = {}
    for key, name, side, axle in WHEEL_SLOTS:
        z = p["axles"][axle]
        holder = {"name": name, "position": [side * p["track"], radius, z],
                  "children": [wheel_style(s, radius, width) for s in range(5)]}
        children.append(holder)
        lists[key + "_Wheels"] = ["%s/%s/Style%d" % (path, name, s) for s in range(5)]
    children.append(flag(p["flag"], path))
    children += body_dressing(p)
    customiser = {"type": "ChangeWheels", "Vehicle": "PIckUp%d" % (k + 1), "Flag": path + "/Flag",
                  "Flag_Material": flag_material()}
    customiser.update(lists)
    comps = [customiser]
    if with_controller:
        # The package's active player vehicle while shown: its wheels take the suspension (nothing drives them).
        comps.append({"type": "VehicleController"})
        children.append({"name": "Mounts", "children": [
            {"name": name, "position": [side * p["track"], radius + 0.25, p["axles"][axle]],
             "components": [{"type": "WheelCollider", "radius": radius}]} for _, name, side, axle in WHEEL_SLOTS]})
    comps.append({"type": "MeshSize", "meshFilter": path + "/Chassis"})
    comps += extra_components or []
    o = {"name": path.rsplit("/", 1)[1], "components": comps, "children": children}
    if not active:
        o["active"] = False
    return o
