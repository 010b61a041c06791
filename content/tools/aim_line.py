"""The aim line on the floor (AimLine): a see-through blue strip (the floor is light) from the player
to where the next throw turns, lit gold at full charge. make_content.py adds it to the game scene and
writes its materials."""

MATERIALS = {
    "aim_line": {"baseColor": [0.2, 0.5, 1.0, 0.42], "blend": "transparent", "lit": False, "castShadows": False},
    "aim_line_full": {"baseColor": [1.0, 0.85, 0.3, 0.55], "blend": "transparent", "lit": False,
                      "castShadows": False},
}


def dress(mc, scene):
    for name, m in MATERIALS.items():
        mc.write("materials/%s.material.json" % name, m)
    # Unit length along +z from the origin; the component scales it to the throw's reach.
    line = mc.mesh("Line", "box", mc.mat("aim_line"), position=[0, 0, 0.5], scale=[0.22, 0.01, 1],
                   shadows=False)
    glow = mc.mesh("FullChargeGlow", "box", mc.mat("aim_line_full"), position=[0, 0.005, 0.5],
                   scale=[0.36, 0.01, 1], shadows=False)
    scene["objects"].append(mc.obj("AimLine", [{
        "type": "AimLine", "player": mc.ref("Player", "Player"), "line": mc.ref("AimLine/Line"),
        "fullChargeGlow": mc.ref("AimLine/FullChargeGlow")}], children=[line, glow]))
    return scene
