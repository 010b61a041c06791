"""The small presentation components where they serve the game: a radar pulse on the saber's range
circle, spinning gems and banner spools on the finish line, a ground shadow that follows the player,
and the frame-time readout that the player switches on (F3 in the window; the choice is stored).

make_content builds the scene and the finish line; dress_scene and dress_finish_line add these
parts to them, so that the big builders stay as they are.
"""

PULSE_LENGTH = 1.2  # seconds of one radar pulse
PULSES = (0.0, 0.5)  # the pulses' phases (normalised times of "Grow")


def files(mc):
    return {
        "materials/radar_pulse.material.json": {
            "baseColor": [0.55, 0.95, 1.0, 0.35], "mainTexture": "textures/ring.png", "blend": "transparent",
            "lit": False, "castShadows": False},
        "materials/blob_shadow.material.json": {
            "baseColor": [0.1, 0.05, 0.2, 0.28], "mainTexture": "textures/circle.png", "blend": "transparent",
            "lit": False, "castShadows": False},
        "materials/finish_gem.material.json": {"baseColor": [1.0, 0.8, 0.25, 1], "emissive": [0.35, 0.25, 0.0]},
        "animations/fx/radar_grow.anim.json": mc.clip("RadarGrow", PULSE_LENGTH, [
            mc.curve("", "scale", [[0, [0.2, 1, 0.2]], [PULSE_LENGTH, [1, 1, 1]]], "linear")], loop=True),
        "animations/radar.controller.json": mc.controller(
            "Idle", [{"name": "Idle"}, {"name": mc.state("Grow"), "clip": "RadarGrow"}],
            {"RadarGrow": "animations/fx/radar_grow.anim.json"}),
    }


def radar_pulses(mc):
    # Rings inside the range circle (which the saber scales with its charge) that grow out to it.
    pulses = []
    for i, phase in enumerate(PULSES):
        name = "Pulse%d" % i
        pulses.append(mc.obj(name, [
            {"type": "Animator", "controller": "animations/radar.controller.json"},
            {"type": "RadarCircle", "ownAnimator": mc.ref("Player/RangeCircle/" + name, "Animator"),
             "animationStart": phase}],
            children=[mc.mesh("Ring", "quad", mc.mat("radar_pulse"), position=[0, 0.045, 0], rotation=[90, 0, 0],
                              scale=[2, 2, 1], shadows=False)]))
    return pulses


def player_shadow(mc):
    # Outside the player's hierarchy: it follows the position only, so it never tilts with the body.
    return mc.obj("PlayerShadow", [{"type": "FollowTarget", "targetTransform": mc.ref("Player"),
                                    "offset": [0, 0.02, 0]}],
                  children=[mc.mesh("Disc", "quad", mc.mat("blob_shadow"), rotation=[90, 0, 0], scale=[1.3, 1.3, 1],
                                    shadows=False)])


def frame_time(mc):
    """The readout (hidden until switched on) and its switch: a button that taps cannot hit (it
    takes no pointer), pressed by the window's F3 and by scripted presses."""
    readout = mc.obj("FrameTime", [mc.rt((0, 0), pivot=(0, 0), pos=(24, 16), size=(520, 60)),
                                   mc.text("", 40, [0.3, 1.0, 0.4, 1], align="UpperLeft"),
                                   {"type": "FpsNewDisplay"}], active=False)
    switch = mc.obj("FrameTimeButton", [
        mc.rt((0, 0), pivot=(0, 0), size=(1, 1)), mc.image([0, 0, 0, 0]),
        {"type": "Button", "onClick": [{"target": mc.ref("Canvas/FrameTimeButton"), "action": "ToggleFrameTime"}]},
        {"type": "FrameTimeSetting", "readout": mc.ref("Canvas/FrameTime")}])
    return [readout, switch]


def readout_on_top(scene):
    """The frame-time readout is drawn last, over every panel, since it matters most while one is open."""
    canvas = next(o for o in scene["objects"] if o.get("name") == "Canvas")
    readout = next(c for c in canvas["children"] if c.get("name") == "FrameTime")
    canvas["children"].remove(readout)
    canvas["children"].append(readout)
    return scene


def finish_line_decorations(mc):
    # Gems spinning on top of both posts, and spools turning at the banner's ends.
    out = []
    for side, x in (("L", -7.2), ("R", 7.2)):
        out.append(mc.obj("Gem" + side, [{"type": "Rotator", "speed": 120}],
                          children=[mc.mesh("Mesh", "box", mc.mat("finish_gem"), rotation=[45, 0, 45],
                                            scale=[0.45, 0.45, 0.45])],
                          position=[x, 4.6, 0]))
        out.append(mc.obj("Spool" + side, [{"type": "WheelController", "rotateDirection": [1, 0, 0],
                                           "rotateSpeed": 180, "isRotating": True}],
                          children=[mc.mesh("Mesh", "cylinder", mc.mat("finish_post"), rotation=[0, 0, 90],
                                            scale=[0.35, 0.5, 0.35]),
                                    mc.mesh("Stripe", "box", mc.mat("finish_gem"), position=[0, 0.3, 0],
                                            scale=[1.02, 0.1, 0.1])],
                          position=[x, 3.7, -0.25]))
    return out


def dress_finish_line(mc, prefab):
    prefab["root"].setdefault("children", []).extend(finish_line_decorations(mc))
    return prefab


def dress_scene(mc, scene):
    objects = scene["objects"]
    player = next(o for o in objects if o.get("name") == "Player")
    mc.find(player, "RangeCircle").setdefault("children", []).extend(radar_pulses(mc))
    objects.append(player_shadow(mc))
    canvas = next(o for o in objects if o.get("name") == "Canvas")
    canvas["children"].extend(frame_time(mc))
    return scene
