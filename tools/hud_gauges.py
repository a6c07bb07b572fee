"""The HUD's gauges, shared by the level scenes: a clock and label beside the countdown, a
speedometer, the checkpoint flash, and the failure panel's line that says why the level ended.
CONTROLLER is the path of the level controller's object (GamePlay, or GamePlay1 when COLLECTION)."""


def rect(amin, amax, size, pos=(0, 0)):
    return {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax), "sizeDelta": list(size), "anchoredPosition": list(pos)}


def hud_gauges(canvas, controller, failure_panel, collection=False, load_watcher=None, speed_at=(0.5, 0.06)):
    """Adds to the HUD a clock and a label beside the countdown, a speedometer, the checkpoint flash,
    and the failure panel's line that says why the level ended."""
    kids = canvas["children"]
    by_name = {c["name"]: c for c in kids}
    timer = by_name["TimerText"]
    timer["components"][0]["anchoredPosition"] = [26, 0]
    at = (0.5, 0.94)
    plate = [
        {"name": "TimerPlate", "components": [rect(at, at, (230, 66), (-14, 0)), {"type": "Image", "color": [0.05, 0.07, 0.1, 0.45]}]},
        {"name": "ClockIcon", "components": [rect(at, at, (46, 46), (-92, 0)), {"type": "Image", "sprite": "hud_clock"}]},
        {"name": "TimerLabel", "components": [rect(at, at, (70, 30), (-42, 0)),
                                              {"type": "Text", "text": "TIME", "fontSize": 18, "color": [1, 0.85, 0.3, 1]}]},
    ]
    kids[kids.index(timer):kids.index(timer)] = plate  # drawn under the countdown
    low = speed_at
    kids.append({"name": "Speedometer", "components": [
        rect(low, low, (230, 64)), {"type": "Image", "color": [0.05, 0.07, 0.1, 0.45]},
        {"type": "Speedometer", "SpeedText": "/GameCanvas/Speedometer/Speed", "Bar": "/GameCanvas/Speedometer/Bar",
         "fullScaleKmh": 120}], "children": [
        {"name": "Speed", "components": [rect((0.5, 0.5), (0.5, 0.5), (110, 50), (-28, 6)),
                                         {"type": "Text", "text": "0", "fontSize": 40, "alignment": "MiddleRight"}]},
        {"name": "Unit", "components": [rect((0.5, 0.5), (0.5, 0.5), (80, 30), (70, 2)),
                                        {"type": "Text", "text": "km/h", "fontSize": 22, "alignment": "MiddleLeft",
                                         "color": [1, 0.85, 0.3, 1]}]},
        {"name": "Bar", "components": [rect((0.5, 0.5), (0.5, 0.5), (210, 6), (0, -26)),
                                       {"type": "Image", "color": [1, 0.75, 0.15, 1], "imageType": "Filled", "fillAmount": 0}]}]})
    kids.append({"name": "CheckpointFlash", "components": [
        {"type": "CheckpointFlash", ("CollectionController" if collection else "Controller"): controller, "Banner": "/GameCanvas/CheckpointFlash/Banner",
         "Glow": "/GameCanvas/CheckpointFlash/Banner", "Label": "/GameCanvas/CheckpointFlash/Banner/Label",
         "flashSeconds": 0.8}], "children": [
        {"name": "Banner", "active": False, "components": [rect((0.5, 0.8), (0.5, 0.8), (420, 70)),
                                                          {"type": "Image", "color": [1, 0.8, 0.15, 0.85]}],
         "children": [{"name": "Label", "components": [rect((0.5, 0.5), (0.5, 0.5), (420, 70)),
                                                       {"type": "Text", "text": "CHECKPOINT!", "fontSize": 40,
                                                        "color": [0.1, 0.1, 0.1, 1]}]}]}]})
    by_name[failure_panel]["children"].append({"name": "Reason", "components": [
        rect((0.5, 0.56), (0.5, 0.56), (900, 70)), {"type": "Text", "text": "", "fontSize": 40, "color": [1, 0.8, 0.3, 1]}]})
    reason = {"type": "FailReason", ("CollectionController" if collection else "Controller"): controller,
              "Reason": "/GameCanvas/%s/Reason" % failure_panel}
    if load_watcher:
        reason["LoadWatcher"] = load_watcher
    canvas["components"].append(reason)
    return canvas
