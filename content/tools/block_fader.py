"""The camera's BlockFader: blocks and walls (layer 0) between the camera and the player draw
see-through while they hide the player. make_content.py adds it to the game scene's camera rig."""


def dress(mc, scene):
    rig = next(o for o in scene["objects"] if o["name"] == "CameraRig")
    rig["components"].append({"type": "BlockFader", "cameraTransform": mc.ref("CameraRig"),
                              "target": mc.ref("Player"), "layerMask": 1, "fadedAlpha": 0.3})
    return scene
