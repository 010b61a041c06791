"""The loss marker: a red ring on the floor and a red beam, shown where what touched the player
stood when the play was lost (GameManager.lossMarker). make_content.py adds it to the game scene."""

MATERIALS = {
    "loss_ring": {"baseColor": [1.0, 0.2, 0.25, 0.9], "mainTexture": "textures/ring.png", "blend": "transparent",
                  "lit": False, "castShadows": False},
    "loss_beam": {"baseColor": [1.0, 0.25, 0.3, 0.35], "blend": "transparent", "lit": False, "castShadows": False},
}


def dress(mc, scene):
    for name, m in MATERIALS.items():
        mc.write("materials/%s.material.json" % name, m)
    ring = mc.mesh("Ring", "quad", mc.mat("loss_ring"), position=[0, 0.04, 0], rotation=[90, 0, 0],
                   scale=[3.2, 3.2, 1], shadows=False)
    beam = mc.mesh("Beam", "cylinder", mc.mat("loss_beam"), position=[0, 2.5, 0], scale=[1.6, 2.5, 1.6],
                   shadows=False)
    objects = scene["objects"]
    objects.append(mc.obj("LossMarker", children=[ring, beam], active=False))
    manager = next(o for o in objects if o["name"] == "GameManager")["components"][0]
    manager["lossMarker"] = mc.ref("LossMarker")
    # The loss panel says what to do about what ended the play, when it was a shot.
    manager["lossHintText"] = mc.ref("Canvas/FinishPanel/LosePanel/Hint", "Text")
    manager["bulletLossHint"] = "Your blade sends bullets back: keep it in their way!"
    manager["missileLossHint"] = "Hit missiles with your blade before they reach you!"
    return scene
