#!/usr/bin/env python3
"""Writes assets/scenes/menu.json: the main menu, its panels, and the garage with its three pickups.

    python3 tools/make_menu_scene.py

The 3D part is a farm forecourt: a turntable carrying the three garage pickups (one shown at a
time), the garage camera orbiting it, a tractor circling it and crows circling the windmill.
The UI is one canvas; every panel is a child of it, laid out on anchors so it fits any window.

Adding to the menu: a window of its own (shown by a button) is a function returning its node,
added to the list in canvas() with "active": False; something that belongs on the main panel
(a native-ad card fits in the free column at the right, below the coins) goes into the list
main_panel() returns. Bind buttons with action(op, arg, target, component).

Prices: the second pickup's offer (Buy2) calls Buy_Vehicle 1, which takes Vehicle1_Price, and
the third pickup's offer (Buy3) calls Buy_Vehicle 2, which takes Vehicle2_Price, while the
garage shows Vehicle2_Price and Vehicle3_Price for them. All three prices are therefore the same,
so the price shown is the price taken.
"""
import json
import os

import make_gameplay_scene as gameplay
import promo_panels
from pickups import TYRE, part, pickup_model

VEHICLE_PRICE = 2000
VEHICLE_PRICES = {"Vehicle1_Price": VEHICLE_PRICE, "Vehicle2_Price": VEHICLE_PRICE, "Vehicle3_Price": VEHICLE_PRICE}
LEVEL_COUNT = len(gameplay.LEVELS)

# The publisher's pages behind the link buttons.
MORE_GAMES_URL = gameplay.MORE_GAMES_URL
RATE_URL = "https://play.google.com/store/apps/details?id=com.haybarrow.farmdriving"
PRIVACY_URL = "https://haybarrow-games.example.com/privacy"

MENU = "/MenuManager"
CANVAS = "/MenuCanvas"

# The top of the screen is kept for the small adaptive banner: headings and top buttons sit below it.
TOP_ROW = 0.8
# The medium banner takes the bottom-left of the screen on the mode, time, weather and settings panels.
RIGHT_OF_BANNER = (0.72, 0.45)

# --- colours --------------------------------------------------------------------------------------
GOLD = [0.98, 0.72, 0.12, 1]
GREEN = [0.3, 0.62, 0.22, 1]
RED = [0.78, 0.2, 0.14, 1]
BLUE = [0.2, 0.45, 0.8, 1]
DARK = [0.08, 0.1, 0.08, 0.82]
CARD = [0.12, 0.16, 0.1, 0.88]
GREY = [0.4, 0.4, 0.4, 1]
WHITE = [1, 1, 1, 1]
CREAM = [1, 0.94, 0.7, 1]


# --- UI helpers -----------------------------------------------------------------------------------
def rect(amin, amax=None, size=(0, 0), pos=(0, 0), pivot=None):
    r = {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax or amin), "sizeDelta": list(size),
         "anchoredPosition": list(pos)}
    if pivot:
        r["pivot"] = list(pivot)
    return r


def node(name, components, children=None, active=True):
    o = {"name": name, "components": components}
    if children:
        o["children"] = children
    if not active:
        o["active"] = False
    return o


def label(name, anchor, size, value, font=28, colour=WHITE, align=None, pos=(0, 0), active=True, pivot=None):
    t = {"type": "Text", "text": value, "fontSize": font, "color": colour}
    if align:
        t["alignment"] = align
    return node(name, [rect(anchor, None, size, pos, pivot), t], active=active)


def fill_label(name, value, font=28, colour=WHITE):
    return node(name, [rect((0, 0), (1, 1)), {"type": "Text", "text": value, "fontSize": font, "color": colour}])


def box(name, anchor, size, colour, pos=(0, 0), children=None, active=True, amax=None):
    return node(name, [rect(anchor, amax, size, pos), {"type": "Image", "color": colour}], children, active)


def action(op, arg=None, target=MENU, component="MianMenu"):
    a = {"target": target, "component": component, "op": op}
    if arg is not None:
        a["arg"] = arg
    return a


def button(name, anchor, size, text, op=None, arg=None, colour=GOLD, pos=(0, 0), font=28, children=None,
           active=True, text_colour=None, interactable=True, actions=None):
    """A button whose label is its last child (children given come first, so their indices hold)."""
    b = {"type": "Button", "onClick": ([action(op, arg)] if op else []) + (actions or [])}
    if not interactable:
        b["interactable"] = False
    kids = list(children or []) + [fill_label("Label", text, font, text_colour or [0.1, 0.08, 0.02, 1])]
    return node(name, [rect(anchor, None, size, pos), {"type": "Image", "color": colour}, b], kids, active)


def marker(name, colour, size=(0, 0), anchor=(0, 0), amax=(1, 1), pos=(0, 0), active=False, text=None, font=22):
    kids = [fill_label("Text", text, font)] if text else None
    return node(name, [rect(anchor, amax, size, pos), {"type": "Image", "color": colour}], kids, active)


def panel(name, title, children, active=False, backdrop=True):
    comps = [rect((0, 0), (1, 1))]
    if backdrop:
        comps.append({"type": "Image", "color": [0.04, 0.07, 0.03, 0.55]})
    kids = [label("Title", (0.5, TOP_ROW), (900, 80), title, 54, CREAM)] if title else []
    return node(name, comps, kids + children, active)


def slider(name, anchor, size, op, lo, hi, value, pos=(0, 0)):
    return node(name, [rect(anchor, None, size, pos), {"type": "Image", "color": [0.2, 0.2, 0.2, 0.9]},
                       {"type": "Slider", "minValue": lo, "maxValue": hi, "value": value,
                        "onValueChanged": [action(op)]}])


def coin_label(name, anchor, pos=(0, 0)):
    """A coin badge: the coin and the balance (the badge's Amount child is the TotalCoin label)."""
    return box(name, anchor, (230, 56), [0.1, 0.08, 0.02, 0.8], pos, children=[
        node("Coin", [rect((0, 0.5), None, (40, 40), (30, 0)), {"type": "Image", "color": GOLD}]),
        label("Amount", (0.6, 0.5), (160, 50), "0", 32, CREAM)])


# --- panels ---------------------------------------------------------------------------------------
def main_panel():
    col = [("PlayBtn", "PLAY", "OpenGarage_4m_Main", None, GOLD),
           ("LevelsBtn", "LEVELS", "OpenLevel_4m_Main", None, GOLD),
           ("ShopBtn", "SHOP", "OpenShopPannel_4m_Main", None, GOLD),
           ("SettingsBtn", "SETTINGS", "OpenSetting_4m_Main", None, GOLD),
           ("ExitBtn", "EXIT", "OpenExit_4m_Main", None, [0.85, 0.45, 0.3, 1])]
    buttons = [button(n, (0.14, 0.56 - 0.1 * k), (300, 62), t, op, arg, c, font=32) for k, (n, t, op, arg, c) in enumerate(col)]
    links = [button("MoreGamesBtn", (0.5, 0.07), (230, 54), "MORE GAMES", "OpenUrl", MORE_GAMES_URL, GREEN, (-250, 0), 24,
                    text_colour=WHITE),
             button("RateBtn", (0.5, 0.07), (230, 54), "RATE US", "OpenUrl", RATE_URL, GREEN, (0, 0), 24, text_colour=WHITE),
             button("PrivacyBtn", (0.5, 0.07), (230, 54), "PRIVACY", "OpenUrl", PRIVACY_URL, GREEN, (250, 0), 24,
                    text_colour=WHITE)]
    title = [label("Logo", (0.02, 0.75), (620, 100), "HAYBARROW", 76, CREAM, "MiddleLeft", pivot=(0, 0.5)),
             label("Tagline", (0.02, 0.67), (620, 40), "pickups, tractors and a long day of farm work", 24,
                   [1, 1, 1, 0.9], "MiddleLeft", (6, 0), pivot=(0, 0.5))]
    # The right-hand column below the coins holds the native-ad card and the more-apps button.
    promo = [promo_panels.native_ad_panel(CANVAS + "/Main_Pannel", anchor=(0.86, 0.47)),
             promo_panels.more_apps_button(CANVAS + "/MoreAppsWindow", anchor=(0.86, 0.22))]
    return panel("Main_Pannel", None, title + buttons + links + [coin_label("Coins", (0.89, TOP_ROW))] + promo, active=True,
                 backdrop=False)


def mode_panel():
    modes = [("CHECKPOINT", "drive the route", GOLD), ("PARKING", "tow and park", [0.55, 0.8, 0.35, 1]),
             ("STUNT", "jumps and ramps", [0.95, 0.5, 0.3, 1])]
    cards = [button("Mode%d" % k, RIGHT_OF_BANNER, (200, 240), name, "Select_Mode", k, c, ((k - 1) * 215, 0), 28,
                    children=[label("Hint", (0.5, 0.2), (190, 40), hint, 18, [0.15, 0.1, 0.05, 1])])
             for k, (name, hint, c) in enumerate(modes)]
    return panel("Mode_Pannel", "SELECT MODE", cards + [
        button("BackBtn", (0.08, TOP_ROW), (180, 60), "GARAGE", "OpenGarage_4m_Mode", colour=GREY, text_colour=WHITE)])


def level_panel():
    titles = ["CHECKPOINT LEVELS", "PARKING LEVELS", "STUNT LEVELS"]
    level_img = node("Level_Img", [rect((0.5, TOP_ROW), None, (900, 80))],
                     [label("Title%d" % k, (0.5, 0.5), (900, 80), t, 54, CREAM, active=False) for k, t in enumerate(titles)])
    buttons = []
    per_row = 7
    for i in range(LEVEL_COUNT):
        row, col = divmod(i, per_row)
        pos = ((col - (per_row - 1) / 2) * 150, (0.5 - row) * 170)
        unlocked = i == 0
        buttons.append(node("Level%d" % i, [
            rect((0.5, 0.5), None, (130, 130), pos), {"type": "Image", "color": GOLD},
            {"type": "Button", "enabled": unlocked, "onClick": [action("Select_Level", i)]}], [
            marker("Next", [0.3, 0.9, 0.3, 1], (0, 30), (0, 1), (1, 1), (0, 0), active=unlocked, text="NEXT", font=20),
            fill_label("Number", str(i + 1), 48, [0.15, 0.1, 0.05, 1]),
            marker("Lock", [0.1, 0.1, 0.1, 0.6], active=not unlocked, text="LOCKED", font=20)]))
    return panel("LevelSelection_Pannel", None, [level_img] + buttons + [
        button("BackBtn", (0.08, TOP_ROW), (180, 60), "BACK", "OpenMode_4m_Level", colour=GREY, text_colour=WHITE),
        button("HomeBtn", (0.92, TOP_ROW), (180, 60), "HOME", "BackMain_4m_Level", colour=GREY, text_colour=WHITE)])


def unlock_all_panel():
    return panel("UnlockAll_Pannel", "READY TO DRIVE", [
        label("Hint", (0.5, 0.6), (900, 60), "Pick the time of day and the weather next", 30),
        button("ContinueBtn", (0.5, 0.4), (320, 80), "CONTINUE", "OpenTimePannel_4m_UnlockAll", font=34)])


def time_panel():
    times = [("MORNING", [1, 0.8, 0.5, 1]), ("NOON", [1, 0.92, 0.4, 1]), ("EVENING", [0.95, 0.55, 0.3, 1]),
             ("NIGHT", [0.35, 0.4, 0.7, 1])]
    cards = [button("Time%d" % k, RIGHT_OF_BANNER, (230, 170), t, "SelectTime", k, c,
                    ((k % 2 - 0.5) * 250, (0.5 - k // 2) * 190), 30)
             for k, (t, c) in enumerate(times)]
    return panel("Time_Pannel", "TIME OF DAY", cards + [
        button("BackBtn", (0.08, TOP_ROW), (180, 60), "BACK", "OpenLevel_4m_TimePannel", colour=GREY, text_colour=WHITE)])


def weather_panel():
    kinds = [("SUNNY", [1, 0.85, 0.35, 1]), ("RAIN", [0.45, 0.6, 0.85, 1]), ("CLOUDY", [0.7, 0.72, 0.75, 1])]
    cards = [button("Weather%d" % k, RIGHT_OF_BANNER, (200, 240), t, "SelectWeather", k, c, ((k - 1) * 215, 0), 30)
             for k, (t, c) in enumerate(kinds)]
    return panel("Weather_Pannel", "WEATHER", cards + [
        button("BackBtn", (0.08, TOP_ROW), (180, 60), "BACK", "OpenTimePannel_4m_WeatherPannel", colour=GREY, text_colour=WHITE)])


def settings_panel():
    return panel("Setting_Pannel", "SETTINGS", [
        box("Card", RIGHT_OF_BANNER, (620, 440), CARD, children=[
            label("SoundLabel", (0.5, 0.86), (700, 40), "SOUND", 28),
            slider("SoundSlider", (0.5, 0.74), (520, 44), "SoundSet", 0, 1, 1),
            label("DriveLabel", (0.5, 0.6), (700, 40), "DRIVING CONTROLS ON THE", 26),
            button("LeftDrive", (0.5, 0.49), (220, 60), "LEFT", "Left_Drive", pos=(-110, 0)),
            button("RightDrive", (0.5, 0.49), (220, 60), "RIGHT", "Right_Drive", pos=(110, 0)),
            label("ControlLabel", (0.5, 0.34), (700, 40), "STEERING", 26),
            button("Steer_Btn", (0.5, 0.22), (180, 60), "WHEEL", "Steer", pos=(-200, 0)),
            button("Tilt_Btn", (0.5, 0.22), (180, 60), "TILT", "Tilt", pos=(0, 0)),
            button("Arrow_Btn", (0.5, 0.22), (180, 60), "ARROWS", "Arrow", pos=(200, 0))]),
        button("BackBtn", (0.08, TOP_ROW), (180, 60), "BACK", "OpenMain_4m_Setting", colour=GREY, text_colour=WHITE)])


def shop_panel():
    def tab(name, text, op, x):
        return button(name, (0.5, 0.74), (260, 64), text, op, pos=(x, 0), colour=[0.3, 0.3, 0.25, 1], text_colour=WHITE,
                      children=[marker("Active", GOLD, (0, 6), (0, 0), (1, 0), (0, 0), active=False)])
    # Child 0 of a tab is its label placeholder; child 1 marks it active.
    def tab_button(name, text, op, x):
        t = tab(name, text, op, x)
        t["children"].insert(0, t["children"].pop())  # label first, then the marker: the marker is child 1
        return t
    coins_page = box("Coins_Opt", (0.5, 0.42), (760, 300), CARD, active=False, children=[
        label("Text", (0.5, 0.72), (700, 60), "Watch a short video for 500 coins", 30),
        button("WatchBtn", (0.5, 0.35), (340, 80), "WATCH  +500", "Watch_RewardedAD", font=32)])
    # The offer is the direct ad controller's rewarded video for 500 coins, in place of the ad
    # manager's (one press, one ad).
    ad_offer = action("ShowRewardedVideo", 0, component="AdsScriptLink")
    offer_page = box("Offer_Opt", (0.5, 0.42), (760, 300), CARD, children=[
        label("Text", (0.5, 0.72), (700, 60), "Today's offer: free coins for a video", 30),
        button("OfferBtn", (0.5, 0.35), (340, 80), "GET OFFER", font=32, actions=[ad_offer])])
    return panel("ShopPannel", "SHOP", [
        tab_button("Coins_Btn", "COINS", "OpenCoin_Optn", -140), tab_button("Offer_Btn", "OFFER", "OpenOffer_Optn", 140),
        coins_page, offer_page, coin_label("Coins", (0.89, TOP_ROW)),
        button("BackBtn", (0.08, TOP_ROW), (180, 60), "BACK", "BackMain_4m_Shop", colour=GREY, text_colour=WHITE)])


def stat_row(name, text, bar, y):
    return [label(name + "Name", (0, 1), (200, 36), text, 24, CREAM, "MiddleLeft", (120, y)),
            label(name + "Value", (0, 1), (60, 36), "0", 24, WHITE, "MiddleRight", (300, y)),
            box(name + "Track", (0, 1), (280, 16), [0.2, 0.2, 0.2, 0.9], (180, y - 26), children=[
                node(bar, [rect((0, 0), (1, 1)), {"type": "Image", "color": GOLD, "imageType": "Filled", "fillAmount": 0.3}])])]


def vehicle_page():
    stats = box("Stats", (0, 1), (360, 250), CARD, (200, -300), children=[
        label("Heading", (0, 1), (320, 40), "PICKUP", 30, CREAM, "MiddleLeft", (180, -30))]
        + stat_row("Speed", "SPEED", "Speed_Bdry", -80) + stat_row("Acceleration", "ACCELERATION", "Accleration_Bdry", -140)
        + stat_row("Brake", "BRAKE", "Brake_Bdry", -200))
    def buy(name, arg):
        return button(name, (0.5, 0.08), (280, 70), "BUY  %d" % VEHICLE_PRICE, "Buy_Vehicle", arg, GREEN, active=False,
                      font=30, text_colour=WHITE)
    return node("Vehicle_Pannel", [rect((0, 0), (1, 1))], [
        stats,
        button("BackVehicleBtn", (0.07, 0.3), (90, 110), "<", "Back_Vehicle", font=60),
        button("NextVehicleBtn", (0.93, 0.3), (90, 110), ">", "Next_Vehicle", font=60),
        box("PriceBox", (0.5, 0.2), (260, 50), [0.1, 0.08, 0.02, 0.8], children=[
            label("PriceName", (0.3, 0.5), (120, 44), "PRICE", 24, CREAM), label("PriceText", (0.7, 0.5), (120, 44), "0", 28)]),
        buy("Buy2", 1), buy("Buy3", 2),
        button("CustomizeBtn", (0.2, 0.08), (280, 70), "CUSTOMIZE", "Open_CustomizationPannel", colour=BLUE, font=30,
               text_colour=WHITE),
        button("PlayButton", (0.8, 0.08), (280, 70), "PLAY", "OpenMode_4m_Garage", font=34)])


def choice_buttons(prefix, names, colours, op, y):
    out = []
    for k, (n, c) in enumerate(zip(names, colours)):
        out.append(button("%s%d" % (prefix, k), (0.5, 0.5), (120, 110), n, op, k, c, ((k - (len(names) - 1) / 2) * 135, y),
                          20, children=[
                              marker("Selected", [0.3, 0.95, 0.3, 1], (0, 8), (0, 0), (1, 0), (0, -6), active=False),
                              marker("Lock", [0.05, 0.05, 0.05, 0.8], (0, 26), (0, 1), (1, 1), (0, -13), active=True,
                                     text="LOCKED", font=16)]))
    return out


def buy_option(name, what, coins_op, video_op):
    return box(name, (0.85, 0.5), (280, 140), CARD, active=False, children=[
        button("CoinsBtn", (0.5, 0.5), (250, 54), "500 COINS", coins_op, pos=(0, 33), font=24),
        button("VideoBtn", (0.5, 0.5), (250, 54), "WATCH VIDEO", video_op, pos=(0, -33), colour=GREEN, font=24,
               text_colour=WHITE)])


def apply_button(name, op):
    return button(name, (0.85, 0.28), (260, 64), "APPLY", op, colour=[0.45, 0.45, 0.45, 1], active=False, font=30,
                  children=[marker("Usable", GOLD, active=False)])


def customize_page():
    wheel_names = ["STOCK", "SPOKE", "OFFROAD", "GOLD", "CLASSIC"]
    wheel_colours = [[0.7, 0.7, 0.7, 1], [0.85, 0.88, 0.95, 1], [0.55, 0.45, 0.3, 1], [1, 0.8, 0.3, 1], [0.95, 0.95, 0.9, 1]]
    flag_names = ["NONE", "MEADOW", "FJORD", "SUN", "RACE", "HARVEST"]
    flag_colours = [[0.5, 0.5, 0.5, 1], [0.3, 0.7, 0.3, 1], [0.2, 0.4, 0.8, 1], [0.85, 0.2, 0.2, 1], [0.9, 0.9, 0.9, 1],
                    [0.95, 0.75, 0.2, 1]]
    bars = node("Bars", [rect((0.5, 0.68), None, (600, 64))], [
        button("FlagBarBtn", (0.5, 0.5), (180, 60), "FLAG", "Open_Option_FWS", 0, pos=(-200, 0)),
        button("WheelBarBtn", (0.5, 0.5), (180, 60), "WHEELS", "Open_Option_FWS", 1, pos=(0, 0)),
        button("SuspensionBarBtn", (0.5, 0.5), (180, 60), "SUSPENSION", "Open_Option_FWS", 2, pos=(200, 0), font=22)])
    wheel_bar = node("Wheel_Bar", [rect((0, 0), (1, 0), (0, 130), (0, 130), (0.5, 0))],
                     choice_buttons("Wheel", wheel_names, wheel_colours, "Change_Wheel", 0), active=False)
    flag_bar = node("Flag_Bar", [rect((0, 0), (1, 0), (0, 130), (0, 130), (0.5, 0))],
                    choice_buttons("Flag", flag_names, flag_colours, "Change_Flag", 0), active=False)
    suspension_bar = box("Suspension_Bar", (0.5, 0.22), (700, 150), CARD, active=False, children=[
        label("FrontLabel", (0.2, 0.7), (200, 40), "FRONT", 26, CREAM),
        slider("FrontSusp_Slider", (0.62, 0.7), (380, 40), "SetFrontSuspensionDistancesBySlider", 0.1, 0.5, 0.25),
        label("RearLabel", (0.2, 0.3), (200, 40), "REAR", 26, CREAM),
        slider("RearSusp_Slider", (0.62, 0.3), (380, 40), "SetRearSuspensionDistancesBySlider", 0.1, 0.5, 0.25)])
    return node("Customize_Pannel", [rect((0, 0), (1, 1))], [
        bars, wheel_bar, flag_bar, suspension_bar,
        apply_button("Customization_WheelApply", "Apply_WheelChange"),
        apply_button("Customization_FlagApply", "Apply_FlagChange"),
        buy_option("Buy_WheelOption", "wheel", "Buy_Wheels", "WatchVideo_BuyWheels"),
        buy_option("Buy_FlagOption", "flag", "Buy_Flag", "WatchVideo_BuyFlag"),
        button("DoneBtn", (0.1, 0.08), (180, 60), "DONE", "Open_VehiclePannel", colour=GREY, text_colour=WHITE)],
        active=False)


def garage_panel():
    return panel("Garage_Pannel", None, [
        label("Heading", (0.5, TOP_ROW), (600, 60), "GARAGE", 46, CREAM),
        vehicle_page(), customize_page(),
        button("HomeBtn", (0.07, TOP_ROW), (150, 56), "HOME", "OpenMain_4m_Garage", colour=GREY, text_colour=WHITE, font=24),
        button("LevelsBtn", (0.2, TOP_ROW), (150, 56), "LEVELS", "BackLevel_4m_Garage", colour=GREY, text_colour=WHITE, font=24),
        button("GearBtn", (0.74, TOP_ROW), (150, 56), "SETTINGS", "Close_GaragePannel", colour=GREY, text_colour=WHITE,
               font=22),
        coin_label("Coins", (0.89, TOP_ROW))], backdrop=False)


def loading_panel():
    return node("Loading_Pannel", [rect((0, 0), (1, 1)), {"type": "Image", "sprite": "loading_background",
                                                            "color": [0.32, 0.55, 0.22, 1]}], [
        label("Logo", (0.5, 0.6), (900, 120), "HAYBARROW", 90, CREAM),
        label("Text", (0.5, 0.4), (600, 60), "LOADING...", 34)], active=False)


def canvas():
    return node("MenuCanvas", [{"type": "Canvas", "referenceResolution": [1280, 720]}], [
        main_panel(), mode_panel(), level_panel(), unlock_all_panel(), time_panel(), weather_panel(), settings_panel(),
        shop_panel(), garage_panel(), promo_panels.more_apps_window(CANVAS), loading_panel()])


# --- 3D: the forecourt ----------------------------------------------------------------------------
def forecourt():
    turntable = {"name": "Turntable", "components": [{"type": "RotateCar"}], "children": [
        part("Disc", (0, 0.05, 0), (7, 0.05, 7), [0.45, 0.45, 0.47, 1], mesh="cylinder"),
        part("Rim", (0, 0.04, 0), (7.4, 0.04, 7.4), [0.95, 0.7, 0.1, 1], mesh="cylinder")]
        + [pickup_model(k, "/Forecourt/Turntable/Vehicle%d" % (k + 1), k == 0) for k in range(3)]}
    tractor = {"name": "CirclingTractor", "position": [0, 0, 15], "euler": [0, 90, 0],
               "components": [{"type": "Rotate", "target": "/Forecourt/Turntable"}], "children": [
        part("Body", (0, 1.0, 0), (1.2, 1.0, 2.4), [0.2, 0.55, 0.2, 1]),
        part("Cab", (0, 2.0, -0.4), (1.1, 1.1, 1.0), [0.2, 0.55, 0.2, 1]),
        part("Stack", (0.35, 2.0, 0.8), (0.1, 0.6, 0.1), [0.1, 0.1, 0.1, 1], mesh="cylinder"),
        part("BigLeft", (-0.75, 0.75, -0.6), (0.4, 1.5, 1.5), TYRE, mesh="wheel"),
        part("BigRight", (0.75, 0.75, -0.6), (0.4, 1.5, 1.5), TYRE, mesh="wheel"),
        part("SmallLeft", (-0.65, 0.45, 0.8), (0.3, 0.9, 0.9), TYRE, mesh="wheel"),
        part("SmallRight", (0.65, 0.45, 0.8), (0.3, 0.9, 0.9), TYRE, mesh="wheel")]}
    windmill = {"name": "Windmill", "position": [-16, 0, 18], "children": [
        part("Tower", (0, 5, 0), (1.6, 5, 1.6), [0.85, 0.82, 0.75, 1], mesh="cylinder"),
        part("Cap", (0, 10.4, 0), (2.2, 1.2, 2.2), [0.5, 0.2, 0.15, 1], mesh="cone"),
        {"name": "Hub", "position": [0, 9.5, -1.2], "components": [{"type": "LookAt"}], "children": [
            part("Blade%d" % k, (0, 0, 0), (0.5, 7, 0.1), [0.95, 0.95, 0.92, 1], euler=(0, 0, k * 90)) for k in range(2)]}]}
    crows = [{"name": "Crow%d" % k, "position": [-16 + 6 * (1 if k == 0 else -1), 12 + k, 18],
              "components": [{"type": "Rotation", "Ambulance": "/Forecourt/Windmill/Hub"}], "children": [
        part("Body", (0, 0, 0), (0.3, 0.25, 0.6), [0.05, 0.05, 0.05, 1], mesh="sphere"),
        part("Wings", (0, 0.05, 0), (1.2, 0.04, 0.3), [0.08, 0.08, 0.08, 1])]} for k in range(2)]
    barn = [part("Barn", (0, 4, 22), (16, 8, 8), [0.62, 0.16, 0.1, 1]),
            part("BarnRoof", (0, 8.6, 22), (17, 1.2, 9), [0.3, 0.3, 0.32, 1]),
            part("BarnDoor", (0, 3, 17.95), (6, 6, 0.1), [0.9, 0.88, 0.8, 1]),
            part("Sign", (0, 7, 17.9), (8, 1.2, 0.1), [0.95, 0.72, 0.12, 1])]
    bales = [part("Bale%d" % k, (x, 0.7, z), (1.4, 1.4, 1.4), [1, 1, 1, 1], mesh="cylinder", euler=(0, 0, 90),
                  materials=[{"color": [1, 1, 1, 1], "texture": "hay"}])
             for k, (x, z) in enumerate([(9, 14), (10.6, 14), (9.8, 14.1), (-9, 12)])]
    fence = [part("Fence%d" % k, (x, 0.6, -14), (0.15, 1.2, 6), [0.8, 0.65, 0.5, 1], euler=(0, 90, 0),
                  materials=[{"color": [0.8, 0.65, 0.5, 1], "texture": "wood", "tiling": [1, 3]}])
             for k, x in enumerate(range(-21, 24, 6))]
    trees = []
    for k, (x, z) in enumerate([(-24, 6), (24, 4), (22, 26), (-26, 28), (30, -10), (-30, -8)]):
        trees += [part("Trunk%d" % k, (x, 2, z), (0.7, 2, 0.7), [0.4, 0.27, 0.15, 1], mesh="cylinder"),
                  part("Crown%d" % k, (x, 5, z), (4.5, 4.5, 4.5), [0.18, 0.42, 0.16, 1], mesh="sphere")]
    ground = {"name": "Ground", "components": [{"type": "MeshRenderer", "mesh": "plane", "castShadows": False,
                                                "materials": [{"color": [0.4, 0.58, 0.28, 1], "texture": "grass",
                                                               "tiling": [40, 40]}]}], "scale": [20, 1, 20]}
    yard = part("Yard", (0, 0.01, 0), (26, 0.02, 26), [0.75, 0.7, 0.62, 1],
                materials=[{"color": [0.75, 0.7, 0.62, 1], "texture": "dirt", "tiling": [6, 6]}])
    return {"name": "Forecourt", "children": [ground, yard, turntable, tractor, windmill] + crows + barn + bales + fence + trees}


def scene():
    return {"objects": [
        {"name": "Sun", "euler": [45, -40, 0], "components": [{"type": "Light", "intensity": 1.1}]},
        {"name": "GarageCamera", "position": [0, 4, -9], "euler": [20, 25, 0], "components": [
            {"type": "Camera", "fieldOfView": 50, "farClip": 500},
            {"type": "OrbitCam", "target": "/Forecourt/CameraTarget", "distance": 9, "xSpeed": 250, "ySpeed": 120,
             "yMinLimit": 2, "yMaxLimit": 60}]},
        forecourt_with_target(),
        {"name": "MenuManager", "components": [
            {"type": "AudioSource"},
            menu_component(),
            {"type": "AdsScriptLink"}]},
        canvas(),
    ]}


def forecourt_with_target():
    f = forecourt()
    f["children"].insert(0, {"name": "CameraTarget", "position": [0, 1.2, 0], "components": [{"type": "LookAt"}]})
    return f


def menu_component():
    c = CANVAS
    g = c + "/Garage_Pannel"
    vp, cp = g + "/Vehicle_Pannel", g + "/Customize_Pannel"
    stats = vp + "/Stats"
    m = {
        "type": "MianMenu",
        "Main_Pannel": c + "/Main_Pannel", "Mode_Pannel": c + "/Mode_Pannel", "Weather_Pannel": c + "/Weather_Pannel",
        "Time_Pannel": c + "/Time_Pannel", "Setting_Pannel": c + "/Setting_Pannel",
        "LevelSelection_Pannel": c + "/LevelSelection_Pannel", "UnlockAll_Pannel": c + "/UnlockAll_Pannel",
        "Level_Img": c + "/LevelSelection_Pannel/Level_Img", "Garage_Pannel": g, "Vehicle_Pannel": vp,
        "Customize_Pannel": cp, "Loading_Pannel": c + "/Loading_Pannel",
        "LeftDrive": c + "/Setting_Pannel/Card/LeftDrive", "RightDrive": c + "/Setting_Pannel/Card/RightDrive",
        "Vehicle1": "/Forecourt/Turntable/Vehicle1", "Vehicle2": "/Forecourt/Turntable/Vehicle2",
        "Vehicle3": "/Forecourt/Turntable/Vehicle3",
        "PlayButton": vp + "/PlayButton", "Buy2": vp + "/Buy2", "Buy3": vp + "/Buy3", "ShopPannel": c + "/ShopPannel",
        "Tilt_Btn": c + "/Setting_Pannel/Card/Tilt_Btn", "Arrow_Btn": c + "/Setting_Pannel/Card/Arrow_Btn",
        "Steer_Btn": c + "/Setting_Pannel/Card/Steer_Btn",
        "Coins_Btn": c + "/ShopPannel/Coins_Btn", "Offer_Btn": c + "/ShopPannel/Offer_Btn",
        "Coins_Opt": c + "/ShopPannel/Coins_Opt", "Offer_Opt": c + "/ShopPannel/Offer_Opt",
        "Accleration_Bdry": stats + "/AccelerationTrack/Accleration_Bdry", "Speed_Bdry": stats + "/SpeedTrack/Speed_Bdry",
        "Brake_Bdry": stats + "/BrakeTrack/Brake_Bdry",
        "Customization_WheelApply": cp + "/Customization_WheelApply", "Customization_FlagApply": cp + "/Customization_FlagApply",
        "Buy_WheelOption": cp + "/Buy_WheelOption", "Buy_FlagOption": cp + "/Buy_FlagOption",
        "Wheel_Bar": cp + "/Wheel_Bar", "Flag_Bar": cp + "/Flag_Bar", "Suspension_Bar": cp + "/Suspension_Bar",
        "Levels": [c + "/LevelSelection_Pannel/Level%d" % i for i in range(LEVEL_COUNT)],
        "Wheel_Buttons": [cp + "/Wheel_Bar/Wheel%d" % i for i in range(5)],
        "Flag_Buttons": [cp + "/Flag_Bar/Flag%d" % i for i in range(6)],
        "TotalCoin": [c + "/Main_Pannel/Coins/Amount", g + "/Coins/Amount", c + "/ShopPannel/Coins/Amount"],
        "Click_Sound": "click", "Sound_Source": MENU,
        "SpeedText": stats + "/SpeedValue", "AccelerationText": stats + "/AccelerationValue", "BrakeText": stats + "/BrakeValue",
        "PriceText": vp + "/PriceBox/PriceText",
        "SoundSlider": c + "/Setting_Pannel/Card/SoundSlider",
        "FrontSusp_Slider": cp + "/Suspension_Bar/FrontSusp_Slider", "RearSusp_Slider": cp + "/Suspension_Bar/RearSusp_Slider",
        "Vehicle": "PIckUp1",
    }
    m.update(VEHICLE_PRICES)
    return m


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "scenes", "menu.json")
    with open(out, "w") as f:
        json.dump(scene(), f, indent=1, separators=(",", ": "))
        f.write("\n")


if __name__ == "__main__":
    main()
