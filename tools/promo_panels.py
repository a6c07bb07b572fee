#!/usr/bin/env python3
"""The cross-promotion pieces of the menu scene: the native-ad panel and the more-apps window.

make_menu_scene.py places them: the native-ad panel on the main panel (so it is enabled whenever
the menu opens), the more-apps window as a top-level window of the menu canvas, hidden until the
main panel's MORE APPS button shows it.

    python3 tools/promo_panels.py   # prints both pieces as JSON, for a look
"""
import json

# Where the live promotion descriptors are published; scripts/promo-demo.sh points both at a local server.
NATIVE_ADS_URL = "https://promo.quernsoft.example/haybarrow/native_ads.json"
MORE_APPS_URL = "https://promo.quernsoft.example/haybarrow/more_apps.json"
STORE_ADDRESS = "https://play.google.com"

CARD = [0.97, 0.96, 0.9, 1]
BADGE = [0.98, 0.72, 0.12, 1]
INK = [0.12, 0.1, 0.05, 1]
GREEN = [0.3, 0.62, 0.22, 1]
SHADE = [0.02, 0.04, 0.02, 0.7]
WHITE = [1, 1, 1, 1]


def _rect(amin, amax=None, size=(0, 0), pos=(0, 0)):
    return {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax or amin), "sizeDelta": list(size),
            "anchoredPosition": list(pos)}


def _node(name, components, children=None, active=True):
    o = {"name": name, "components": components}
    if children:
        o["children"] = children
    if not active:
        o["active"] = False
    return o


def _text(name, amin, amax, size, value, font, colour, pos=(0, 0), align=None):
    t = {"type": "Text", "text": value, "fontSize": font, "color": colour}
    if align:
        t["alignment"] = align
    return _node(name, [_rect(amin, amax, size, pos), t])


def _button(name, anchor, size, label, colour, pos=(0, 0), on_click=None, font=26, text_colour=WHITE):
    return _node(name, [_rect(anchor, None, size, pos), {"type": "Image", "color": colour},
                        {"type": "Button", "onClick": on_click or []}],
                 [_text("Label", (0, 0), (1, 1), (0, 0), label, font, text_colour)])


def native_ad_panel(parent, anchor=(0.84, 0.3), pos=(0, 0)):
    """A card that looks like a native ad: the "Ad" badge, the promoted app's icon, PLAY.
    PARENT is the path of the object it is placed under."""
    path = parent + "/NativeAdPanel"
    handler = {"type": "NativeAdsHandler", "logOn": False, "configFileUrl": NATIVE_ADS_URL, "storeAddress": STORE_ADDRESS,
               "PromoImage": path + "/Icon", "PlayBtn": path + "/PlayBtn"}
    return _node("NativeAdPanel", [_rect(anchor, None, (320, 190), pos), {"type": "Image", "color": CARD}, handler], [
        _node("AdBadge", [_rect((0, 1), None, (54, 30), (31, -19)), {"type": "Image", "color": BADGE}],
              [_text("Label", (0, 0), (1, 1), (0, 0), "Ad", 20, INK)]),
        _text("Sponsor", (0.5, 1), None, (200, 30), "Sponsored", 18, [0.45, 0.42, 0.35, 1], (40, -19)),
        _node("Icon", [_rect((0, 0.5), None, (120, 120), (76, -10)), {"type": "Image", "color": WHITE}]),
        _text("Title", (0.68, 0.62), None, (170, 40), "Try our next game", 20, INK),
        _button("PlayBtn", (0.68, 0.3), (150, 54), "PLAY", GREEN, font=26),
    ])


def more_apps_button(window_path, anchor=(0.84, 0.07), pos=(0, 0)):
    """The main panel's button that shows the more-apps window."""
    return _node("MoreAppsBtn", [_rect(anchor, None, (230, 54), pos), {"type": "Image", "color": GREEN},
                                 {"type": "Button", "onClick": [{"target": window_path, "component": "WindowSwitch",
                                                                 "op": "Open"}]}],
                 [_text("Label", (0, 0), (1, 1), (0, 0), "MORE APPS", 24, WHITE)])


def more_apps_window(parent):
    """The more-apps window: a dimmed screen with a card holding the icon, PLAY and OK. It is
    hidden until shown; OK and the close button hide it again. PARENT is the canvas's path."""
    path = parent + "/MoreAppsWindow"
    card = path + "/Card"
    handler = {"type": "SelfCrossPromotionHandler", "logOn": False, "configFileUrl": MORE_APPS_URL,
               "storeAddress": STORE_ADDRESS, "PromoImage": card + "/Icon", "PlayBtn": card + "/PlayBtn",
               "OkBtn": card + "/OkBtn", "PromoWindow": path}
    close = [{"target": path, "component": "WindowSwitch", "op": "Close"}]
    switch = {"type": "WindowSwitch", "window": path}
    window = _node("MoreAppsWindow", [_rect((0, 0), (1, 1)), {"type": "Image", "color": SHADE}, handler, switch], [
        _node("Card", [_rect((0.5, 0.5), None, (520, 440)), {"type": "Image", "color": CARD}], [
            _text("Title", (0.5, 1), None, (480, 60), "MORE APPS", 40, INK, (0, -45)),
            _node("Icon", [_rect((0.5, 0.55), None, (200, 200)), {"type": "Image", "color": WHITE}]),
            _button("PlayBtn", (0.5, 0), (200, 64), "PLAY", GREEN, (-115, 60), font=30),
            _button("OkBtn", (0.5, 0), (200, 64), "OK", BADGE, (115, 60), on_click=close, font=30, text_colour=INK),
            _button("CloseBtn", (1, 1), (54, 54), "X", [0.78, 0.2, 0.14, 1], (-30, -30), on_click=close, font=28),
        ]),
    ], active=False)
    return window


if __name__ == "__main__":
    print(json.dumps({"native": native_ad_panel("/MenuCanvas/MainPanel"), "button": more_apps_button("/MenuCanvas/MoreAppsWindow"),
                      "window": more_apps_window("/MenuCanvas")}, indent=1))
