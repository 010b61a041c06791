"""The settings, pause and quit panels of the game scene, with the components that run them
(GameSettings, PauseMenu). make_content.py adds them to the scene it writes."""

# name, (targets, actions), caption. The frame-time readout's own switch is pressed, then the panel
# shows the stored states again.
TOGGLES = [("Sound", ("GameSettings", "ToggleSound"), "SOUND: ON"),
           ("Music", ("GameSettings", "ToggleMusic"), "MUSIC: ON"),
           ("Haptics", ("GameSettings", "ToggleHaptics"), "VIBRATION: ON"),
           ("Analytics", ("GameSettings", "ToggleAnalytics"), "ANALYTICS: ON"),
           ("FrameTime", (["Canvas/FrameTimeButton", "GameSettings"], ["ToggleFrameTime", "RefreshSettings"]),
            "FRAME TIME: OFF")]
PANEL_DIM = [0.08, 0.05, 0.18, 0.8]
BOX = [0.22, 0.18, 0.42, 0.97]
PURPLE = [0.55, 0.45, 0.95, 1]
GREEN = [0.3, 0.8, 0.45, 1]
ORANGE = [1.0, 0.55, 0.25, 1]
GREY = [0.45, 0.42, 0.6, 1]


def _rt(anchor, pivot, pos, size, anchor_max=None):
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor_max or anchor),
            "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}


def _stretch():
    return _rt((0, 0), (0.5, 0.5), (0, 0), (0, 0), (1, 1))


def _text(s, size):
    return {"type": "Text", "text": s, "fontSize": size, "alignment": "MiddleCenter", "color": [1, 1, 1, 1],
            "raycastTarget": False, "overflow": "Shrink", "minFontSize": 20,
            "outlineColor": [0.1, 0.07, 0.22, 0.7], "outlineWidth": 3}


def _label(name, s, size, rect):
    return {"name": name, "components": [rect, _text(s, size)]}


def _button(name, caption, color, target, action, rect, size=64):
    """target, action: one binding, or lists of them called in order."""
    targets = target if isinstance(target, list) else [target]
    actions = action if isinstance(action, list) else [action]
    return {"name": name, "components": [
        rect, {"type": "Image", "color": color, "cornerRadius": rect["sizeDelta"][1] / 2, "raycastTarget": True},
        {"type": "Button", "onClick": [{"target": {"ref": t}, "action": a} for t, a in zip(targets, actions)]}],
        "children": [_label("Text", caption, size, _stretch())]}


def _column(name, title, buttons):
    """A dimmed full-screen panel with a box of a title and buttons stacked from the top (the
    canvas's y runs down from its top edge)."""
    rows = []
    for k, (bname, caption, color, target, action) in enumerate(buttons):
        rows.append(_button(bname, caption, color, target, action,
                            _rt((0.5, 0), (0.5, 0), (0, 190 + 150 * k), (700, 124))))
    height = 230 + 150 * len(buttons)
    box = {"name": "Box", "components": [_rt((0.5, 0.5), (0.5, 0.5), (0, 0), (820, height)),
                                          {"type": "Image", "color": BOX, "cornerRadius": 48, "raycastTarget": True}],
           "children": [_label("Title", title, 84, _rt((0.5, 0), (0.5, 0), (0, 40), (760, 120)))] + rows}
    return {"name": name, "active": False,
            "components": [_stretch(), {"type": "Image", "color": PANEL_DIM, "raycastTarget": True}],
            "children": [box]}


def settings_panel():
    buttons = [(name + "Toggle", caption, PURPLE, binding[0], binding[1]) for name, binding, caption in TOGGLES]
    buttons.append(("BackButton", "BACK", GREY, "GameSettings", "CloseSettings"))
    return _column("SettingsPanel", "SETTINGS", buttons)


def pause_panel():
    return _column("PausePanel", "PAUSED", [
        ("ResumeButton", "RESUME", GREEN, "PauseMenu", "Resume"),
        ("RetryLevelButton", "RETRY", ORANGE, "PauseMenu", "Retry"),
        ("SettingsButton", "SETTINGS", PURPLE, "GameSettings", "OpenSettings")])


def quit_panel():
    return _column("QuitPanel", "QUIT?", [
        ("QuitButton", "QUIT", ORANGE, "PauseMenu", "Quit"),
        ("StayButton", "KEEP PLAYING", GREEN, "PauseMenu", "StayInGame")])


def corner_button(name, caption, target, action):
    """A round button in the top-left corner, under the frame-time readout and left of the level
    bar's first badge (the coins sit top right)."""
    return _button(name, caption, [0.16, 0.13, 0.3, 0.85], target, action,
                   _rt((0, 0), (0, 0), (24, 84), (112, 80)), size=40)


def add_to(scene):
    """Adds the panels to the Canvas (over everything else), the menu's settings button, the pause
    button, and the GameSettings and PauseMenu objects."""
    objects = scene["objects"]
    canvas = next(o for o in objects if o["name"] == "Canvas")
    menu = next(c for c in canvas["children"] if c["name"] == "MainMenu")
    menu.setdefault("children", []).append(corner_button("MenuSettingsButton", "SETUP", "GameSettings",
                                                         "OpenSettings"))
    canvas["children"] += [corner_button("PauseButton", "II", "PauseMenu", "Pause"), pause_panel(), quit_panel(),
                           settings_panel()]
    labels = {"Sound": "soundLabel", "Music": "musicLabel", "Haptics": "hapticsLabel",
              "Analytics": "analyticsLabel", "FrameTime": "frameTimeLabel"}
    settings = {"type": "GameSettings", "settingsPanel": {"ref": "Canvas/SettingsPanel"}}
    for name, field in labels.items():
        settings[field] = {"ref": "Canvas/SettingsPanel/Box/%sToggle/Text" % name, "component": "Text"}
    objects.append({"name": "GameSettings", "components": [settings]})
    objects.append({"name": "PauseMenu", "components": [{
        "type": "PauseMenu", "pauseButton": {"ref": "Canvas/PauseButton"},
        "pausePanel": {"ref": "Canvas/PausePanel"}, "quitPanel": {"ref": "Canvas/QuitPanel"}}]})
    return scene
