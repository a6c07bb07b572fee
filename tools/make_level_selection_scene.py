#!/usr/bin/env python3
"""Writes assets/scenes/level_selection.json: the farm build's level-selection scene.

Pages: main, mission, level (three pages of level buttons with arrows between them), the tractor
page with its lock covers and paint choices, and the loading overlay. A designer edits the tables
below, then runs
    python3 tools/make_level_selection_scene.py
"""
import json
import os

LEVELS = 14
LEVELS_PER_PAGE = 6           # pages one and two hold six buttons, page three the rest
PAINTS = [("paint_red", [0.8, 0.12, 0.1, 1]), ("paint_green", [0.2, 0.55, 0.2, 1]),
          ("paint_blue", [0.15, 0.3, 0.75, 1]), ("paint_yellow", [0.95, 0.75, 0.1, 1])]
TRACTORS = [  # name, body colour (the first tractor's body draws the paint material), cab colour
    ("Tractor1", None, [0.2, 0.22, 0.25, 1]),
    ("Tractor2", [0.15, 0.5, 0.2, 1], [0.9, 0.8, 0.2, 1]),
    ("Tractor3", [0.15, 0.3, 0.7, 1], [0.85, 0.85, 0.85, 1]),
]
MORE_GAMES_URL = "https://play.google.com/store/apps/developer?id=Haybarrow+Games"
PRIVACY_URL = "https://haybarrow-games.example.com/privacy"  # the same page as the menu's
PAINT_MATERIAL = {"color": [1, 1, 1, 1], "texture": PAINTS[0][0]}
CONTROLLER = "/LevelSelection"

GOLD = [0.95, 0.7, 0.1, 1]
GREEN = [0.25, 0.65, 0.25, 1]
GREY = [0.35, 0.38, 0.42, 1]
RED = [0.75, 0.2, 0.15, 1]
DARK = [0.05, 0.08, 0.06, 0.72]


def r3(v):
    return [round(float(c), 3) for c in v]


# --- UI -----------------------------------------------------------------------------------------
def rect(amin, amax, size, pos=(0, 0)):
    return {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax), "sizeDelta": list(size),
            "anchoredPosition": list(pos)}


def text(name, anchor, size, value, font, colour=(1, 1, 1, 1), offset=(0, 0), **obj):
    o = {"name": name, "components": [rect(anchor, anchor, size, offset), {"type": "Text", "text": value, "fontSize": font,
                                                                     "color": list(colour)}]}
    o.update(obj)
    return o


def call(op, arg=None):
    c = {"target": CONTROLLER, "component": "levelSelection", "op": op}
    if arg is not None:
        c["arg"] = arg
    return c


def button(name, anchor, size, label, ops, colour=GOLD, font=30, children=None, offset=(0, 0), **obj):
    """A button whose clicks run OPS (op names or (op, arg) pairs) and then the click sound.

    ANCHOR is a point of the screen (0 to 1) and OFFSET canvas units from it, so rows keep their
    spacing on any window shape."""
    actions = [call(*op) if isinstance(op, tuple) else call(op) for op in ops] + [call("PlayAudio")]
    o = {"name": name, "components": [rect(anchor, anchor, size, offset), {"type": "Image", "color": list(colour)},
                                      {"type": "Button", "onClick": actions}],
         "children": (children or []) + [text("Label", (0.5, 0.5), size, label, font)]}
    o.update(obj)
    return o


def cover(name, anchor, size, label, offset=(0, 0), active=False):
    """A lock cover: drawn over what it locks, it takes the touches meant for it."""
    return {"name": name, "active": active, "components": [rect(anchor, anchor, size, offset), {"type": "Image", "color": [0.1, 0.1, 0.12, 0.88]}],
            "children": [text("Label", (0.5, 0.5), size, label, 28, colour=(1, 0.85, 0.4, 1))]}


def page(name, title, children, active=False, shade=True):
    comps = [rect((0, 0), (1, 1), (0, 0))]
    if shade:
        comps.append({"type": "Image", "color": DARK})
    return {"name": name, "active": active, "components": comps,
            "children": [text("Title", (0.5, 1), (1000, 90), title, 60, colour=(1, 0.9, 0.5, 1), offset=(0, -85))] + children}


def main_page():
    bottom = (0.5, 0)
    sound = button("SoundBtn", bottom, (230, 70), "", ["SetSound"], colour=GREY, offset=(-375, 75), children=[
        text("SoundOn", (0.5, 0.5), (230, 70), "SOUND ON", 28, colour=(0.6, 1, 0.6, 1)),
        text("SoundOff", (0.5, 0.5), (230, 70), "SOUND OFF", 28, colour=(1, 0.6, 0.5, 1), active=False)])
    return page("MainPage", "HAYBARROW FARM", [
        text("Tagline", (0.5, 1), (900, 50), "CARRY THE HARVEST HOME", 30, colour=(0.9, 0.95, 0.85, 1), offset=(0, -170)),
        button("PlayBtn", (0.5, 0.5), (360, 100), "PLAY", ["ActiveMissionFromMain", "AdShow"], colour=GREEN, font=48,
               offset=(0, 20)),
        button("LevelsBtn", (0.5, 0.5), (360, 80), "LEVELS", ["ActiveLevelFromMain"], font=36, offset=(0, -100)),
        sound,
        button("MoreBtn", bottom, (230, 70), "MORE GAMES", [("OpenUrl", MORE_GAMES_URL)], colour=GREY, font=26, offset=(-125, 75)),
        button("PrivacyBtn", bottom, (230, 70), "PRIVACY", [("OpenUrl", PRIVACY_URL)], colour=GREY, font=26, offset=(125, 75)),
        button("QuitBtn", bottom, (230, 70), "QUIT", ["Quit"], colour=RED, font=28, offset=(375, 75)),
    ], active=True, shade=False)


def mission_page():
    return page("MissionPage", "CHOOSE A MISSION", [
        # The mission card goes on to the level page: back to main, then main to levels.
        button("CargoBtn", (0.5, 0.52), (520, 220), "CARGO DELIVERY\n14 LEVELS ON THE FARM",
               ["BackMainFromMission", "ActiveLevelFromMain"], colour=GREEN, font=34),
        button("BackBtn", (0, 0), (200, 70), "BACK", ["BackMainFromMission"], colour=GREY, offset=(130, 70)),
    ])


def level_button(level, offset):
    lock = {"name": "Lock", "components": [rect((0, 0), (1, 1), (0, 0)), {"type": "Image", "color": [0.05, 0.05, 0.05, 0.75]}],
            "children": [text("Label", (0.5, 0), (200, 40), "LOCKED", 22, colour=(1, 0.8, 0.4, 1), offset=(0, 18))]}
    if level == 0:
        lock["active"] = False  # the first level is always open
    return button("Level%d" % (level + 1), (0.5, 0.5), (230, 150), "LEVEL\n%d" % (level + 1), [("setlevel", level)],
                  colour=GOLD, font=34, children=[lock], offset=offset)


def level_pages():
    pages = []
    for p, name in enumerate(("one", "two", "three")):
        levels = list(range(p * LEVELS_PER_PAGE, min(LEVELS, (p + 1) * LEVELS_PER_PAGE)))
        buttons = []
        for n, level in enumerate(levels):
            col, row = n % 3, n // 3
            buttons.append(level_button(level, (-250 + 250 * col, 75 - 185 * row)))
        pages.append({"name": name, "active": p == 0, "components": [rect((0, 0), (1, 1), (0, 0))], "children": buttons})
    arrows = [
        button("Lnext1", (0.5, 0.5), (110, 110), ">", ["Back2"], font=56, offset=(470, -20)),
        button("Lback1", (0.5, 0.5), (110, 110), "<", ["Back1"], font=56, offset=(-470, -20), active=False),
        button("Lnext2", (0.5, 0.5), (110, 110), ">", ["next2"], font=56, offset=(470, -20), active=False),
        button("Lback2", (0.5, 0.5), (110, 110), "<", ["Back2"], font=56, offset=(-470, -20), active=False),
    ]
    return page("LevelPage", "SELECT LEVEL", pages + arrows + [
        button("BackBtn", (0, 0), (200, 70), "BACK", ["BackToMissionFromLevel"], colour=GREY, offset=(130, 70)),
        button("HomeBtn", (1, 0), (200, 70), "HOME", ["BackMainFromLevel"], colour=GREY, offset=(-130, 70)),
    ])


def tractor_page():
    swatches = [button("Paint%d" % n, (0.5, 0), (80, 60), "", [("SetTractorTexture", n)], colour=colour,
                       offset=(-100 + 90 * n, 70)) for n, (_, colour) in enumerate(PAINTS)]
    return page("TractorPage", "CHOOSE YOUR TRACTOR", [
        button("Back", (0.5, 0.5), (110, 110), "<", ["BackCar"], font=56, offset=(-470, 0), active=False),
        button("Next", (0.5, 0.5), (110, 110), ">", ["NextCar"], font=56, offset=(470, 0)),
        text("PaintLabel", (0.5, 0), (140, 60), "PAINT", 28, offset=(-210, 70)),
        *swatches,
        button("PlayBtn", (1, 0), (260, 90), "PLAY", ["PlayGame"], colour=GREEN, font=44, offset=(-160, 70)),
        # Drawn over the play button: a locked tractor cannot be played.
        cover("LockedButton", (1, 0), (270, 100), "LOCKED\nCOMPLETE 4 LEVELS", offset=(-160, 70)),
        cover("LockedButton2", (1, 0), (270, 100), "LOCKED\nCOMPLETE 9 LEVELS", offset=(-160, 70)),
        button("BackBtn", (0, 0), (200, 70), "BACK", ["BackVechile"], colour=GREY, offset=(130, 70)),
    ], shade=False)


def loading():
    return {"name": "Loading", "active": False, "components": [rect((0, 0), (1, 1), (0, 0)), {"type": "Image", "color": [0.03, 0.05, 0.03, 0.94]}],
            "children": [text("Label", (0.5, 0.5), (800, 100), "LOADING...", 56, colour=(1, 0.9, 0.5, 1))]}


def canvas():
    return {"name": "SelectionCanvas", "components": [{"type": "Canvas", "referenceResolution": [1280, 720]}], "children": [
        main_page(), mission_page(), level_pages(), tractor_page(), loading()]}


# --- the tractor display ------------------------------------------------------------------------
def part(name, pos, scale, material, mesh="cube"):
    return {"name": name, "position": r3(pos), "scale": r3(scale),
            "components": [{"type": "MeshRenderer", "mesh": mesh, "materials": [material]}]}


def tractor_model(name, body, cab):
    paint = dict(PAINT_MATERIAL) if body is None else {"color": body}
    dark = {"color": [0.12, 0.12, 0.12, 1]}
    parts = [
        part("Bonnet", (0, 0.95, 0.9), (1.1, 0.8, 2.2), paint),
        part("Chassis", (0, 0.65, 0), (0.9, 0.35, 3.8), dark),
        part("Cab", (0, 1.95, -0.95), (1.55, 1.5, 1.5), {"color": cab}),
        part("CabRoof", (0, 2.75, -0.95), (1.75, 0.12, 1.75), paint),
        part("Fenders", (0, 1.4, -1.1), (2.3, 0.12, 1.6), paint),
        part("Exhaust", (0.35, 1.9, 1.5), (0.12, 1.2, 0.12), {"color": [0.2, 0.2, 0.2, 1]}, mesh="cylinder"),
        part("Grille", (0, 0.95, 2.02), (1.0, 0.6, 0.05), dark),
    ]
    for w, (x, y, z), d, width in (("WheelFL", (-0.85, 0.45, 1.35), 0.9, 0.45), ("WheelFR", (0.85, 0.45, 1.35), 0.9, 0.45),
                                   ("WheelRL", (-0.98, 0.75, -1.1), 1.5, 0.55), ("WheelRR", (0.98, 0.75, -1.1), 1.5, 0.55)):
        parts.append(part(w, (x, y, z), (width, d, d), dark, mesh="wheel"))
    # Upright under a turntable that spins about its own x axis (turned to point up).
    return {"name": name, "active": False, "euler": [0, 0, -90], "children": parts}


def display():
    models = [tractor_model(n, b, c) for n, b, c in TRACTORS]
    models.append(dict(tractor_model("Tractor4", [0.5, 0.5, 0.5, 1], [0.8, 0.8, 0.8, 1])))
    return [
        {"name": "Sun", "euler": [45, -35, 0], "components": [{"type": "Light", "intensity": 1.15}]},
        {"name": "Main Camera", "position": [0, 3.4, -8.2], "euler": [12, 0, 0], "components": [{"type": "Camera", "fieldOfView": 50}]},
        part("Ground", (0, 0, 0), (200, 1, 200), {"color": [0.45, 0.65, 0.3, 1], "texture": "grass", "tiling": [40, 40]}, mesh="plane"),
        part("Podium", (0, 0.1, 0), (6, 0.2, 6), {"color": [0.7, 0.62, 0.5, 1], "texture": "wood", "tiling": [3, 3]}, mesh="cylinder"),
        part("Barn", (-17, 3, 26), (12, 6, 9), {"color": [0.6, 0.15, 0.1, 1]}),
        part("BarnRoof", (-17, 6.8, 26), (12.5, 1.6, 9.5), {"color": [0.3, 0.1, 0.08, 1]}, mesh="cone"),
        part("HayStack", (11, 1, 16), (3, 2, 4), {"color": [1, 1, 1, 1], "texture": "hay"}),
        {"name": "Turntable", "position": [0, 0.2, 0], "euler": [0, 0, 90],
         "components": [{"type": "WheelRotation", "rotspeed": 18}], "children": models},
    ]


def controller():
    return {"name": "LevelSelection", "components": [
        {"type": "AudioSource"},
        {"type": "levelSelection",
         "main": "/SelectionCanvas/MainPage", "mission": "/SelectionCanvas/MissionPage", "levelsel": "/SelectionCanvas/LevelPage",
         "SoundOn": "/SelectionCanvas/MainPage/SoundBtn/SoundOn", "SoundOff": "/SelectionCanvas/MainPage/SoundBtn/SoundOff",
         "loding": "/SelectionCanvas/Loading",
         "Tractor1": "/Turntable/Tractor1", "Tractor2": "/Turntable/Tractor2", "Tractor3": "/Turntable/Tractor3",
         "Tractor4": "/Turntable/Tractor4",
         "Next": "/SelectionCanvas/TractorPage/Next", "Back": "/SelectionCanvas/TractorPage/Back",
         "VechilePannel": "/SelectionCanvas/TractorPage",
         "LockedButton": "/SelectionCanvas/TractorPage/LockedButton", "LockedButton2": "/SelectionCanvas/TractorPage/LockedButton2",
         "Lnext1": "/SelectionCanvas/LevelPage/Lnext1", "Lnext2": "/SelectionCanvas/LevelPage/Lnext2",
         "Lback1": "/SelectionCanvas/LevelPage/Lback1", "Lback2": "/SelectionCanvas/LevelPage/Lback2",
         "one": "/SelectionCanvas/LevelPage/one", "two": "/SelectionCanvas/LevelPage/two",
         "three": "/SelectionCanvas/LevelPage/three",
         "b": ["/SelectionCanvas/LevelPage/%s/Level%d" % (("one", "two", "three")[k // LEVELS_PER_PAGE], k + 1)
               for k in range(LEVELS)],
         "aud": "/LevelSelection", "clip": "click",
         "Tractor1_M": PAINT_MATERIAL, "Tractor1_T": [name for name, _ in PAINTS]}]}


def scene():
    return {"objects": display() + [controller(), canvas()]}


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "scenes", "level_selection.json")
    with open(out, "w") as f:
        json.dump(scene(), f, indent=1, separators=(",", ": "))
        f.write("\n")


if __name__ == "__main__":
    main()
