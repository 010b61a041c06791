"""The settings, pause and quit panels of the game scene, with the components that run them
(GameSettings, PauseMenu). make_content.py adds them to the scene it writes; mc is make_content,
whose object, layout and text helpers build them."""

# name, (targets, actions), caption. The frame-time readout's own switch is pressed, then the panel
# shows the stored states again.
TOGGLES = [("Sound", ("GameSettings", "ToggleSound"), "SOUND: ON"),
           ("Music", ("GameSettings", "ToggleMusic"), "MUSIC: ON"),
           ("Haptics", ("GameSettings", "ToggleHaptics"), "VIBRATION: ON"),
           ("Analytics", ("GameSettings", "ToggleAnalytics"), "ANALYTICS: ON"),
           ("FrameTime", (["Canvas/FrameTimeButton", "GameSettings"], ["ToggleFrameTime", "RefreshSettings"]),
            "FRAME TIME: OFF"),
           ("Quality", ("GameSettings", "ToggleQuality"), "HIGH QUALITY: ON")]
PANEL_DIM = [0.08, 0.05, 0.18, 0.8]
BOX = [0.22, 0.18, 0.42, 0.97]
PURPLE = [0.55, 0.45, 0.95, 1]
GREEN = [0.3, 0.8, 0.45, 1]
ORANGE = [1.0, 0.55, 0.25, 1]
GREY = [0.45, 0.42, 0.6, 1]


def _button(mc, name, caption, color, target, action, rect, size=64):
    """target, action: one binding, or lists of them called in order."""
    targets = target if isinstance(target, list) else [target]
    actions = action if isinstance(action, list) else [action]
    return mc.obj(name, [rect, mc.image(color, radius=rect["sizeDelta"][1] / 2, raycast=True),
                         {"type": "Button", "onClick": [{"target": mc.ref(t), "action": a}
                                                        for t, a in zip(targets, actions)]}],
                  children=[mc.label("Text", caption, size, _inside_ends(mc, rect))])


def _inside_ends(mc, rect):
    # The caption keeps clear of the pill's round ends, where a long one would run over the edge.
    return mc.rt((0, 0), (1, 1), size=(-0.6 * rect["sizeDelta"][1], 0))


def _column(mc, name, title, buttons):
    """A dimmed full-screen panel with a box of a title and buttons stacked from the top (the
    canvas's y runs down from its top edge)."""
    rows = [_button(mc, bname, caption, color, target, action,
                    mc.rt((0.5, 0), pivot=(0.5, 0), pos=(0, 190 + 150 * k), size=(700, 124)))
            for k, (bname, caption, color, target, action) in enumerate(buttons)]
    box = mc.obj("Box", [mc.rt((0.5, 0.5), size=(820, 230 + 150 * len(buttons))),
                         mc.image(BOX, radius=48, raycast=True)],
                 children=[mc.label("Title", title, 84, mc.rt((0.5, 0), pivot=(0.5, 0), pos=(0, 40),
                                                                size=(760, 120)))] + rows)
    return mc.obj(name, [mc.stretch(), mc.image(PANEL_DIM, raycast=True)], children=[box], active=False)


def settings_panel(mc):
    buttons = [(name + "Toggle", caption, PURPLE, binding[0], binding[1]) for name, binding, caption in TOGGLES]
    buttons.append(("BackButton", "BACK", GREY, "GameSettings", "CloseSettings"))
    return _column(mc, "SettingsPanel", "SETTINGS", buttons)


def pause_panel(mc):
    return _column(mc, "PausePanel", "PAUSED", [
        ("ResumeButton", "RESUME", GREEN, "PauseMenu", "Resume"),
        ("RetryLevelButton", "RETRY", ORANGE, "PauseMenu", "Retry"),
        ("SettingsButton", "SETTINGS", PURPLE, "GameSettings", "OpenSettings")])


def quit_panel(mc):
    return _column(mc, "QuitPanel", "QUIT?", [
        ("QuitButton", "QUIT", ORANGE, "PauseMenu", "Quit"),
        ("StayButton", "KEEP PLAYING", GREEN, "PauseMenu", "StayInGame")])


def corner_button(mc, name, caption, target, action, width=112):
    """A round button in the top-left corner, under the frame-time readout; during play narrow
    enough to stay left of the level bar's first badge (the coins sit top right)."""
    return _button(mc, name, caption, [0.16, 0.13, 0.3, 0.85], target, action,
                   mc.rt((0, 0), pivot=(0, 0), pos=(24, 84), size=(width, 80)), size=40)


def add_to(mc, scene):
    """Adds the panels to the Canvas (over everything else), the menu's settings button, the pause
    button, and the GameSettings and PauseMenu objects."""
    objects = scene["objects"]
    canvas = next(o for o in objects if o["name"] == "Canvas")
    menu = next(c for c in canvas["children"] if c["name"] == "MainMenu")
    menu.setdefault("children", []).append(
        corner_button(mc, "MenuSettingsButton", "SETUP", "GameSettings", "OpenSettings", width=170))
    canvas["children"] += [corner_button(mc, "PauseButton", "II", "PauseMenu", "Pause"), pause_panel(mc),
                           quit_panel(mc), settings_panel(mc)]
    labels = {"Sound": "soundLabel", "Music": "musicLabel", "Haptics": "hapticsLabel",
              "Analytics": "analyticsLabel", "FrameTime": "frameTimeLabel", "Quality": "qualityLabel"}
    settings = {"type": "GameSettings", "settingsPanel": mc.ref("Canvas/SettingsPanel")}
    for name, field in labels.items():
        settings[field] = mc.ref("Canvas/SettingsPanel/Box/%sToggle/Text" % name, "Text")
    objects.append(mc.obj("GameSettings", [settings]))
    objects.append(mc.obj("PauseMenu", [{
        "type": "PauseMenu", "pauseButton": mc.ref("Canvas/PauseButton"),
        "pausePanel": mc.ref("Canvas/PausePanel"), "quitPanel": mc.ref("Canvas/QuitPanel")}]))
    return scene
