"""Level 0, the tutorial: a short course that teaches the game one instruction at a time.

The course runs along +Z in three floors split by two pits. Each pit holds a bridge (a platform kept
far below the floor, out of sight and out of reach of the navigation mesh) that rises when the kills
counted since the start reach its threshold: the first when the first group is wiped out, the second
when every enemy is dead, so a play that goes on reaches both. The level then rebuilds its navigation
mesh and the player and the enemies walk over the bridge.

    floor A  z -8 ... 30   start, the first instructions, group 1 (three small enemies)
    pit 1    z 30 ... 34   bridge 1, up at kill 3
    floor B  z 34 ... 58   group 2 (two small enemies and a big one: 1 + 1 + 5 kills)
    pit 2    z 58 ... 62   bridge 2, up at kill 10
    floor C  z 62 ... 86   the finish line

An instruction is shown from the moment the player runs into its step zone until the next one.
"""

NAME = "Tutorial"
WIDTH = 14.0
PITS = ((30.0, 34.0), (58.0, 62.0))
FLOORS = ((-8.0, 30.0), (34.0, 58.0), (62.0, 86.0))
FINISH_Z = 76.0
# Bridge heights: the top of the slab at the floor's level when up, 3.5 below it when down, farther
# than the 2 units within which an enemy's split children look for the navigation mesh.
BRIDGE_UP = -0.5
BRIDGE_DOWN = -4.0
BRIDGE_RISE = 0.3  # seconds; the level rebuilds its navigation mesh 0.33 s after the kill
GROUP1_KILLS = 3
ALL_KILLS = 3 + (1 + 1 + 5)

# (z of the step zone that shows it, text). The first is shown from the start.
STEPS = [
    (None, "KEEP YOUR FINGER DOWN AND DRAG TO RUN FORWARD"),
    (4.0, "YOUR BLADE CHARGES AS YOU RUN: THE LONGER YOU RUN, THE FARTHER IT FLIES"),
    (8.0, "LET GO TO SPIN AND THROW YOUR BLADE AT THE ENEMIES"),
    (14.0, "YOUR BLADE FLIES BACK: CATCH IT, THEN RUN AGAIN BEFORE THE NEXT THROW"),
    (26.0, "DEFEAT THE WHOLE GROUP TO RAISE THE BRIDGE"),
    (37.0, "BIG ENEMIES BURST INTO SMALLER ONES: KEEP THROWING!"),
    (51.0, "A DEFEATED GROUP DROPS COINS: RUN CLOSE TO COLLECT THEM"),
    (64.0, "WELL DONE! NOW RUN THROUGH THE FINISH LINE"),
]


def files(mc):
    """The tutorial's files, made with the helpers of make_content (passed in as mc)."""
    return {
        "materials/pit.material.json": {"baseColor": [0.22, 0.17, 0.38, 1], "castShadows": False},
        "levels/Tutorial.prefab.json": level(mc),
        "animations/bridge.controller.json": bridge_controller(mc),
        "animations/fx/bridge_go_up.anim.json": mc.clip("BridgeGoUp", BRIDGE_RISE, [
            mc.curve("Slab", "position", [[0, [0, BRIDGE_DOWN, 0]], [BRIDGE_RISE, [0, BRIDGE_UP, 0]]])]),
    }


def bridge_controller(mc):
    # "Down" drives nothing, so the slab keeps its place far below until "GoUp" plays.
    return mc.controller("Down", [{"name": "Down"}, {"name": mc.state("GoUp"), "clip": "BridgeGoUp"}],
                         {"BridgeGoUp": "animations/fx/bridge_go_up.anim.json"})


def floor(mc, name, z0, z1):
    length = z1 - z0
    return mc.obj(name, [{"type": "BoxCollider", "size": [WIDTH, 1, length]}], position=[0, -0.5, (z0 + z1) / 2],
                  children=[mc.mesh("Surface", "plane", mc.mat("ground"), position=[0, 0.5, 0],
                                    scale=[WIDTH / 10, 1, length / 10], shadows=False)])


def pit(mc, index, z0, z1):
    # A dark floor half a unit down and the far side's face, so that the gap reads as a pit from the
    # camera's angle. Neither has a collider: the bridge rises through them.
    return mc.obj("Pit%d" % index, position=[0, 0, (z0 + z1) / 2], children=[
        mc.mesh("Bottom", "plane", mc.mat("pit"), position=[0, -0.5, 0], scale=[WIDTH / 10, 1, (z1 - z0) / 10],
                shadows=False),
        mc.mesh("FarFace", "box", mc.mat("wall"), position=[0, -0.25, (z1 - z0) / 2 - 0.05], scale=[WIDTH, 0.5, 0.1],
                shadows=False)])


def bridge(mc, name, z0, z1):
    length = z1 - z0
    slab = mc.obj("Slab", [{"type": "BoxCollider", "size": [WIDTH, 1, length]}], position=[0, BRIDGE_DOWN, 0],
                  children=[mc.mesh("Mesh", "box", mc.mat("block_teal"), scale=[WIDTH, 1, length]),
                            mc.mesh("Top", "box", mc.mat("block_yellow"), position=[0, 0.51, 0],
                                    scale=[WIDTH - 0.6, 0.02, length - 0.6], shadows=False)])
    return mc.obj(name, [{"type": "Animator", "controller": "animations/bridge.controller.json"}],
                  children=[slab], position=[0, 0, (z0 + z1) / 2])


def walls(mc):
    z0, z1 = FLOORS[0][0], FLOORS[-1][1]
    total, mid = z1 - z0, (z0 + z1) / 2
    out = []
    for side, x in (("L", -(WIDTH / 2 + 0.5)), ("R", WIDTH / 2 + 0.5)):
        out.append(mc.obj("Wall" + side, [{"type": "BoxCollider", "size": [1, 1.6, total]}], position=[x, 0.8, mid],
                          children=[mc.mesh("Mesh", "box", mc.mat("wall"), scale=[1, 1.6, total]),
                                    mc.mesh("Top", "box", mc.mat("wall_top"), position=[0, 0.82, 0],
                                            scale=[1.1, 0.06, total])]))
    for name, z in (("WallBack", z0 - 0.5), ("WallEnd", z1 + 0.5)):
        out.append(mc.obj(name, [{"type": "BoxCollider", "size": [WIDTH + 2, 1.6, 1]}], position=[0, 0.8, z],
                          children=[mc.mesh("Mesh", "box", mc.mat("wall"), scale=[WIDTH + 2, 1.6, 1])]))
    return out


def step_zones(mc):
    zones = []
    for i, (z, _) in enumerate(STEPS[1:]):
        zones.append(mc.obj("Step%d" % i, [
            {"type": "BoxCollider", "isTrigger": True, "size": [WIDTH, 3, 1.5], "center": [0, 1.5, 0]},
            {"type": "TutorialLevelStep"}], position=[0, 0, z], layer=mc.GROUP_ZONE))
    return mc.obj("Steps", children=zones)


def instructions(mc):
    # The level's own canvas, drawn under the game scene's. The panel sits below the player, over the
    # floor already run over, so that it hides nothing ahead; it fades while a throw's pulled-back
    # camera drops the player behind it.
    texts = []
    for i, (_, words) in enumerate(STEPS):
        panel = [mc.rt((0.5, 1), pivot=(0.5, 1), pos=(0, -300), size=(960, 250)), mc.image(mc.DARK, radius=44)]
        label = mc.obj("Text", [mc.rt((0, 0), (1, 1), size=(-70, -40)), mc.text(words, 66, mc.WHITE)])
        texts.append(mc.obj("Step%d" % i, panel, children=[label], active=i == 0))
    return mc.obj("Instructions", [{"type": "Canvas", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5,
                                    "sortingOrder": -1}, mc.stretch(), {"type": "FadeOverTarget"}], children=texts)


def level(mc):
    children = [floor(mc, "Floor%s" % "ABC"[i], z0, z1) for i, (z0, z1) in enumerate(FLOORS)]
    for i, (z0, z1) in enumerate(PITS):
        children.append(pit(mc, i + 1, z0, z1))
        children.append(bridge(mc, "Bridge%d" % (i + 1), z0, z1))
    children += walls(mc)
    children.append(mc.group(NAME, "Group1", 20, [(-2.5, 0, 1), (0, 1, 1), (2.5, 0, 1)], zone=(14, 12), coins=3))
    children.append(mc.group(NAME, "Group2", 46, [(-3, 0, 1), (3, 0, 1), (0, 1.5, 2)], zone=(14, 12), coins=4))
    children.append({"instance": "prefabs/FinishLine.prefab.json", "name": "FinishLine",
                     "transform": {"position": [0, 0, FINISH_Z]}})
    children.append(step_zones(mc))
    children.append(instructions(mc))
    tutorial = {
        "type": mc.TUTORIAL_TYPE, "finishLine": mc.ref(NAME + "/FinishLine", "FinishLine"),
        "stepColliders": [mc.ref("%s/Steps/Step%d" % (NAME, i), "BoxCollider") for i in range(len(STEPS) - 1)],
        "stepTexts": [mc.ref("%s/Instructions/Step%d" % (NAME, i)) for i in range(len(STEPS))],
        "amountEnemiesFirstGroup": GROUP1_KILLS, "amountEnemiesSecondGroup": ALL_KILLS,
        "firstPlatformAnimator": mc.ref(NAME + "/Bridge1", "Animator"),
        "secondPlatformAnimator": mc.ref(NAME + "/Bridge2", "Animator"),
        "surface": mc.ref(NAME, "NavMeshSurface")}
    comps = [tutorial, {"type": "NavMeshSurface", "agentRadius": 0.4, "agentHeight": 1.8, "cellSize": 0.2,
                        "collectObjects": "Children"}]
    return {"root": mc.obj(NAME, comps, children=children)}
