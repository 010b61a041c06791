#!/usr/bin/env python3
"""Writes the game's content files: the game scene, the level templates, the pooled templates and
their materials, particle presets and animations.

Run from the repository root: python3 content/tools/make_content.py
The files are plain content afterwards (see docs/content.md) and can be edited by hand, but the
scene is large and repetitive, so it is kept here: one place for the layer numbers, the collision
matrix, the character built from prefabs/CharacterRig.prefab.json and the level layouts.
"""
import copy
import json
import os

import analytics
import armed
import presentation
import shop
import tutorial
import level_sections
from game_constants import LAYERS, pool_tag, state

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
RIG_FILE = os.path.join(ROOT, "prefabs/CharacterRig.prefab.json")

# Physics layers, from the table the code reads too (content/tools/game_constants.py).
DEFAULT, PLAYER, RAGDOLL, ENEMY, SABER = (LAYERS[n] for n in ("Default", "Player", "Ragdoll", "Enemy", "Saber"))
WIDE_DETECTOR, CLOSE_DETECTOR, GROUP_ZONE, PICKUP, FINISH, EFFECT = (
    LAYERS[n] for n in ("WideDetector", "CloseDetector", "GroupZone", "Pickup", "FinishLine", "Effect"))
USED_LAYERS = [DEFAULT, PLAYER, RAGDOLL, ENEMY, SABER, WIDE_DETECTOR, CLOSE_DETECTOR, GROUP_ZONE, PICKUP,
               FINISH, EFFECT]
# The pairs that must meet; every other pair of the layers above is switched off.
INTERACTING = {
    (DEFAULT, RAGDOLL),          # the collapsed player lies on the ground
    (PLAYER, ENEMY),             # an enemy touching the player loses the level
    (PLAYER, GROUP_ZONE),        # entering a group's zone alerts it
    (PLAYER, PICKUP),            # coins and their magnet zones
    (PLAYER, FINISH),            # crossing the finish line
    (ENEMY, SABER),              # the saber's hit box
    (ENEMY, WIDE_DETECTOR),      # the enemy the player faces
    (ENEMY, CLOSE_DETECTOR),     # close combat
}


def ignored_pairs():
    out = []
    for i, a in enumerate(USED_LAYERS):
        for b in USED_LAYERS[i:]:
            if (a, b) not in INTERACTING and (b, a) not in INTERACTING:
                out.append({"a": a, "b": b})
    return out


def write(rel, data):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def ref(path, component=None):
    r = {"ref": path}
    if component:
        r["component"] = component
    return r


def tmpl(path):
    return {"template": path}


def obj(name, components=None, children=None, position=None, rotation=None, scale=None, layer=None,
        active=None):
    o = {"name": name}
    if layer is not None:
        o["layer"] = layer
    if active is not None:
        o["active"] = active
    t = {}
    if position is not None:
        t["position"] = position
    if rotation is not None:
        t["rotation"] = rotation
    if scale is not None:
        t["scale"] = scale
    if t:
        o["transform"] = t
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def mesh(name, shape, material, position=None, rotation=None, scale=None, shadows=True, active=None):
    c = {"type": "MeshRenderer", "mesh": "builtin:" + shape, "material": material}
    if not shadows:
        c["castShadows"] = False
    return obj(name, [c], position=position, rotation=rotation, scale=scale, active=active)


# ---------------------------------------------------------------------------------------------
# Materials

MATERIALS = {
    "ground": {"baseColor": [0.86, 0.8, 0.96, 1], "mainTexture": "textures/ground_tile.png", "tiling": [8, 8]},
    "backdrop": {"baseColor": [0.62, 0.5, 0.86, 1], "castShadows": False},
    "wall": {"baseColor": [0.45, 0.36, 0.85, 1]},
    "wall_top": {"baseColor": [0.6, 0.52, 0.95, 1]},
    "block_pink": {"baseColor": [1.0, 0.45, 0.62, 1]},
    "block_teal": {"baseColor": [0.25, 0.8, 0.78, 1]},
    "block_yellow": {"baseColor": [1.0, 0.8, 0.3, 1]},
    "enemy_life1": {"baseColor": [0.55, 0.88, 0.32, 1], "mainTexture": "textures/face_happy.png"},
    "enemy_life2": {"baseColor": [1.0, 0.62, 0.18, 1], "mainTexture": "textures/face_happy.png"},
    "enemy_life3": {"baseColor": [0.95, 0.28, 0.35, 1], "mainTexture": "textures/face_happy.png"},
    "enemy_body": {"baseColor": [0.3, 0.26, 0.4, 1]},
    "enemy_limb": {"baseColor": [0.22, 0.2, 0.3, 1]},
    "saber_blade": {"baseColor": [0.85, 1.0, 1.0, 1], "emissive": [0.5, 1.0, 1.0], "lit": False},
    "saber_glow": {"baseColor": [0.2, 0.8, 1.0, 0.5], "blend": "transparent", "lit": False, "castShadows": False},
    "saber_hilt": {"baseColor": [0.25, 0.25, 0.3, 1]},
    "saber_trail": {"baseColor": [0.3, 0.85, 1.0, 0.45], "blend": "transparent", "lit": False, "castShadows": False,
                    "doubleSided": True},
    "range_ring": {"baseColor": [0.35, 0.9, 1.0, 0.55], "mainTexture": "textures/ring.png", "blend": "transparent",
                   "lit": False, "castShadows": False},
    "player_ring": {"baseColor": [1, 1, 1, 0.8], "mainTexture": "textures/ring.png", "blend": "transparent",
                    "lit": False, "castShadows": False},
    "direction_arrow": {"baseColor": [1, 1, 1, 0.7], "mainTexture": "textures/arrow.png", "blend": "transparent",
                        "lit": False, "castShadows": False},
    "pointer_arrow": {"baseColor": [1.0, 0.85, 0.2, 0.95], "mainTexture": "textures/arrow.png",
                      "blend": "transparent", "lit": False, "castShadows": False},
    "spark_cyan": {"baseColor": [0.4, 0.95, 1.0, 1], "mainTexture": "textures/spark.png", "blend": "transparent",
                   "lit": False, "castShadows": False},
    "spark_white": {"baseColor": [1.0, 0.95, 0.7, 1], "mainTexture": "textures/spark.png", "blend": "transparent",
                    "lit": False, "castShadows": False},
    "spark_orange": {"baseColor": [1.0, 0.6, 0.2, 1], "mainTexture": "textures/spark.png", "blend": "transparent",
                     "lit": False, "castShadows": False},
    "spark_gold": {"baseColor": [1.0, 0.85, 0.3, 1], "mainTexture": "textures/spark.png", "blend": "transparent",
                   "lit": False, "castShadows": False},
    "confetti": {"baseColor": [1, 1, 1, 1], "mainTexture": "textures/confetti.png", "blend": "transparent",
                 "lit": False, "castShadows": False},
    "coin": {"baseColor": [1.0, 0.8, 0.2, 1], "emissive": [0.25, 0.18, 0.0]},
    "finish_post": {"baseColor": [0.98, 0.98, 1.0, 1]},
    # A box's top face runs its texture's u along z: 14 repeats across the strip's width is v.
    "finish_checker": {"baseColor": [1, 1, 1, 1], "mainTexture": "textures/checker.png", "tiling": [1, 14]},
    "finish_banner": {"baseColor": [1, 1, 1, 1], "mainTexture": "textures/checker.png", "tiling": [15, 1]},
    "bullet": {"baseColor": [1.0, 0.35, 0.3, 1], "emissive": [0.8, 0.2, 0.1]},
    "missile": {"baseColor": [0.4, 0.42, 0.48, 1]},
}


def mat(name):
    return "materials/%s.material.json" % name


# ---------------------------------------------------------------------------------------------
# Particle presets: every pooled effect ends by deactivating its object (stopAction on the system).

def colors(*keys):
    return [{"time": t, "color": c} for t, c in keys]


FADE = colors((0, [1, 1, 1, 1]), (0.7, [1, 1, 1, 0.8]), (1, [1, 1, 1, 0]))
PARTICLES = {
    "sword_hit": {"duration": 0.1, "startLifetime": [0.25, 0.45], "startSpeed": [5, 10], "startSize": [0.25, 0.45],
                  "endSize": 0.2, "drag": 3, "bursts": [{"time": 0, "count": 22}], "shape": "sphere",
                  "shapeRadius": 0.3, "colorOverLifetime": FADE, "material": mat("spark_white"),
                  "maxParticles": 64},
    "bullet_reflect": {"duration": 0.1, "startLifetime": [0.2, 0.35], "startSpeed": [3, 6],
                       "startSize": [0.2, 0.35], "endSize": 0.1, "drag": 2,
                       "bursts": [{"time": 0, "count": 12}], "shape": "sphere", "shapeRadius": 0.1,
                       "colorOverLifetime": FADE, "material": mat("spark_cyan"), "maxParticles": 32},
    "rocket_explosion": {"duration": 0.1, "startLifetime": [0.4, 0.7], "startSpeed": [4, 9], "startSize": [0.8, 1.4],
                         "endSize": 1.8, "drag": 4, "gravity": [0, 1.5, 0], "bursts": [{"time": 0, "count": 36}],
                         "shape": "sphere", "shapeRadius": 0.6,
                         "colorOverLifetime": colors((0, [1, 1, 0.8, 1]), (0.3, [1, 0.6, 0.2, 0.9]),
                                                     (1, [0.4, 0.3, 0.3, 0])),
                         "material": mat("spark_orange"), "maxParticles": 64},
    "coin_pickup": {"duration": 0.1, "startLifetime": [0.3, 0.5], "startSpeed": [2, 5], "startSize": [0.2, 0.35],
                    "endSize": 0.1, "drag": 2, "gravity": [0, 3, 0], "bursts": [{"time": 0, "count": 14}],
                    "shape": "sphere", "shapeRadius": 0.2, "colorOverLifetime": FADE,
                    "material": mat("spark_gold"), "maxParticles": 32},
    "lightsaber_nova": {"duration": 0.05, "startLifetime": [0.22, 0.28], "startSpeed": [6, 8],
                        "startSize": [0.18, 0.26], "endSize": 0.4, "drag": 4,
                        "bursts": [{"time": 0, "count": 36}], "shape": "hemisphere", "shapeRadius": 0.3,
                        "colorOverLifetime": FADE, "material": mat("spark_cyan"), "maxParticles": 64},
    "saber_charge": {"duration": 1, "looping": True, "playOnAwake": False, "startLifetime": [0.25, 0.45],
                     "startSpeed": [0.5, 1.5], "startSize": [0.08, 0.16], "endSize": 0.2, "rateOverTime": 30,
                     "gravity": [0, 1.0, 0], "shape": "sphere", "shapeRadius": 0.25, "colorOverLifetime": FADE,
                     "material": mat("spark_cyan"), "maxParticles": 64},
    "confetti_burst": {"duration": 0.2, "playOnAwake": False, "startLifetime": [1.6, 2.4], "startSpeed": [8, 13],
                       "startSize": [0.22, 0.34], "endSize": 1, "gravity": [0, -6, 0], "drag": 1.2,
                       "bursts": [{"time": 0, "count": 80}], "shape": "cone", "shapeAngle": 35,
                       "startColor": [1, 0.4, 0.6, 1], "material": mat("confetti"), "maxParticles": 120},
    "confetti_burst_gold": {"duration": 0.2, "playOnAwake": False, "startLifetime": [1.6, 2.4],
                            "startSpeed": [8, 13], "startSize": [0.22, 0.34], "endSize": 1, "gravity": [0, -6, 0],
                            "drag": 1.2, "bursts": [{"time": 0, "count": 80}], "shape": "cone", "shapeAngle": 35,
                            "startColor": [1, 0.85, 0.25, 1], "material": mat("confetti"), "maxParticles": 120},
    "confetti_burst_cyan": {"duration": 0.2, "playOnAwake": False, "startLifetime": [1.6, 2.4],
                            "startSpeed": [8, 13], "startSize": [0.22, 0.34], "endSize": 1, "gravity": [0, -6, 0],
                            "drag": 1.2, "bursts": [{"time": 0, "count": 80}], "shape": "cone", "shapeAngle": 35,
                            "startColor": [0.3, 0.85, 1, 1], "material": mat("confetti"), "maxParticles": 120},
    "confetti_shower": {"duration": 2.0, "playOnAwake": False, "startLifetime": [1.6, 2.4], "startSpeed": [0.5, 2],
                        "startSize": [0.12, 0.2], "endSize": 1, "gravity": [0, -3.5, 0], "rateOverTime": 110,
                        "shape": "sphere", "shapeRadius": 4,
                        "colorOverLifetime": colors((0, [0.3, 0.85, 1, 1]), (0.5, [1, 0.4, 0.55, 1]),
                                                    (1, [1, 0.85, 0.3, 0.7])),
                        "material": mat("confetti"), "maxParticles": 300},
}

# ---------------------------------------------------------------------------------------------
# Animations of the saber, the pickups and the user interface

def clip(name, length, curves, loop=False):
    return {"name": name, "length": length, "loop": loop, "curves": curves}


def curve(path, prop, keys, interpolation="smooth"):
    return {"path": path, "property": prop, "interpolation": interpolation, "keys": keys}


def controller(default, states, clips, transitions=None):
    layer = {"name": "Base", "defaultState": default, "states": states}
    if transitions:
        layer["transitions"] = transitions
    return {"writeDefaults": True, "clips": clips, "layers": [layer]}


def anim_files():
    files = {}
    # The saber's pulse at every enemy hit: the hilt glow swells and settles.
    files["animations/fx/saber_pulse.anim.json"] = clip("Pulse", 0.25, [
        curve("Whirl/Glow", "scale", [[0, [0.3, 0.3, 0.3]], [0.08, [0.9, 0.9, 0.9]], [0.25, [0.3, 0.3, 0.3]]])])
    files["animations/saber.controller.json"] = controller(
        "Idle", [{"name": "Idle"}, {"name": state("Pulse"), "clip": "Pulse"}],
        {"Pulse": "animations/fx/saber_pulse.anim.json"},
        [{"from": state("Pulse"), "to": "Idle", "duration": 0.0, "exitTime": 1.0}])
    # The coin bobs while it waits.
    files["animations/fx/coin_idle.anim.json"] = clip("CoinIdle", 1.0, [
        curve("Body", "position", [[0, [0, 0.7, 0]], [0.5, [0, 0.95, 0]], [1.0, [0, 0.7, 0]]])], loop=True)
    files["animations/coin.controller.json"] = controller(
        "Idle", [{"name": "Idle", "clip": "CoinIdle"}], {"CoinIdle": "animations/fx/coin_idle.anim.json"})
    # The +1 marker pops, rises and fades.
    files["animations/ui/plus_one_appear.anim.json"] = clip("PlusOneAppear", 0.5, [
        curve("Label", "scale", [[0, [0.4, 0.4, 1]], [0.1, [1.25, 1.25, 1]], [0.2, [1, 1, 1]]]),
        curve("Label", "RectTransform.anchoredPosition", [[0, [0, 0]], [0.5, [0, -90]]]),
        curve("Label", "alpha", [[0, 1], [0.3, 1], [0.5, 0]])])
    files["animations/plus_one.controller.json"] = controller(
        "Idle", [{"name": "Idle"}, {"name": state("Appear"), "clip": "PlusOneAppear"}],
        {"PlusOneAppear": "animations/ui/plus_one_appear.anim.json"})
    # A result star lights up.
    files["animations/ui/star_unlock.anim.json"] = clip("StarUnlock", 0.35, [
        curve("", "scale", [[0, [0.2, 0.2, 1]], [0.18, [1.35, 1.35, 1]], [0.35, [1, 1, 1]]]),
        curve("", "rotation", [[0, [0, 0, -40]], [0.35, [0, 0, 0]]])])
    files["animations/star.controller.json"] = controller(
        "Idle", [{"name": "Idle"}, {"name": state("Unlock"), "clip": "StarUnlock"}],
        {"StarUnlock": "animations/ui/star_unlock.anim.json"})
    # The next-level badge grows when every enemy is dead.
    files["animations/ui/badge_grow.anim.json"] = clip("BadgeGrow", 0.4, [
        curve("", "scale", [[0, [1, 1, 1]], [0.2, [1.45, 1.45, 1]], [0.4, [1.2, 1.2, 1]]]),
        curve("", "color", [[0, [0.55, 0.45, 0.95, 1]], [0.4, [1.0, 0.78, 0.25, 1]]])])
    files["animations/badge.controller.json"] = controller(
        "Idle", [{"name": "Idle"}, {"name": state("Grow"), "clip": "BadgeGrow"}],
        {"BadgeGrow": "animations/ui/badge_grow.anim.json"})
    # The two hint texts of the menu.
    files["animations/ui/hint_hide.anim.json"] = clip("HintHide", 0.01, [curve("", "alpha", [[0, 0], [0.01, 0]], "step")])
    files["animations/ui/hint_appear.anim.json"] = clip("HintAppear", 0.3, [
        curve("", "alpha", [[0, 0], [0.3, 1]]),
        curve("", "scale", [[0, [0.6, 0.6, 1]], [0.2, [1.1, 1.1, 1]], [0.3, [1, 1, 1]]])])
    files["animations/ui/hint_disappear.anim.json"] = clip("HintDisappear", 0.4, [
        curve("", "alpha", [[0, 1], [0.4, 0]]),
        curve("", "scale", [[0, [1, 1, 1]], [0.4, [0.7, 0.7, 1]]])])
    files["animations/ui/hint_pulse.anim.json"] = clip("HintPulse", 1.2, [
        curve("", "scale", [[0, [1, 1, 1]], [0.6, [1.08, 1.08, 1]], [1.2, [1, 1, 1]]])], loop=True)
    files["animations/hint.controller.json"] = controller(
        "Shown", [{"name": "Shown", "clip": "HintPulse"}, {"name": state("Hide"), "clip": "HintHide"},
                  {"name": state("Appear"), "clip": "HintAppear"},
                  {"name": state("Disappear"), "clip": "HintDisappear"}],
        {"HintPulse": "animations/ui/hint_pulse.anim.json", "HintHide": "animations/ui/hint_hide.anim.json",
         "HintAppear": "animations/ui/hint_appear.anim.json",
         "HintDisappear": "animations/ui/hint_disappear.anim.json"})
    # The level track's circles: done levels turn green, the current one pulses in gold.
    files["animations/ui/circle_finished.anim.json"] = clip("CircleFinished", 0.2, [
        curve("", "color", [[0, [0.55, 0.45, 0.95, 1]], [0.2, [0.35, 0.85, 0.45, 1]]])])
    files["animations/ui/circle_ongoing.anim.json"] = clip("CircleOngoing", 1.0, [
        curve("", "color", [[0, [1.0, 0.78, 0.25, 1]], [1.0, [1.0, 0.78, 0.25, 1]]]),
        curve("", "scale", [[0, [1.15, 1.15, 1]], [0.5, [1.3, 1.3, 1]], [1.0, [1.15, 1.15, 1]]])], loop=True)
    files["animations/level_circle.controller.json"] = controller(
        "Idle", [{"name": "Idle"}, {"name": state("Finished"), "clip": "CircleFinished"},
                 {"name": state("Ongoing"), "clip": "CircleOngoing"}],
        {"CircleFinished": "animations/ui/circle_finished.anim.json",
         "CircleOngoing": "animations/ui/circle_ongoing.anim.json"})
    return files


# ---------------------------------------------------------------------------------------------
# Pooled templates

def effect(name, preset):
    return {"root": obj(name, [{"type": "ParticleSystem", "preset": "particles/%s.particles.json" % preset,
                                "stopAction": "Deactivate"}], layer=EFFECT, active=False)}


def coin_prefab():
    # The coin's own trigger picks it up; the wider one below is its magnet zone, which sends the
    # coin flying at the player.
    return {"root": obj("Coin", [
        {"type": "Coin", "ownAnimator": ref("Coin", "Animator")},
        {"type": "SphereCollider", "isTrigger": True, "radius": 0.6, "center": [0, 0.8, 0]},
        {"type": "Animator", "controller": "animations/coin.controller.json"}],
        children=[
            obj("Body", children=[mesh("Disc", "cylinder", mat("coin"), rotation=[90, 0, 0],
                                       scale=[0.7, 0.06, 0.7])], position=[0, 0.8, 0]),
            obj("Magnet", [{"type": "SphereCollider", "isTrigger": True, "radius": 3.5},
                           {"type": "CoinDrag", "coin": ref("Coin", "Coin")}], layer=PICKUP)],
        layer=PICKUP)}


RIG = None


def rig():
    global RIG
    if RIG is None:
        with open(RIG_FILE) as f:
            RIG = json.load(f)["root"]
    return copy.deepcopy(RIG)


def find(node, name):
    if node.get("name") == name:
        return node
    for c in node.get("children", []):
        hit = find(c, name)
        if hit:
            return hit
    return None


ENEMY_PATHS = {
    "HipsMesh": "Hips/HipsMesh", "TorsoMesh": "Hips/Torso/TorsoMesh", "HeadMesh": "Hips/Torso/Head/HeadMesh",
    "EyesMesh": "Hips/Torso/Head/EyesMesh", "ArmLMesh": "Hips/Torso/ArmL/ArmLMesh",
    "ArmRMesh": "Hips/Torso/ArmR/ArmRMesh", "HandLMesh": "Hips/Torso/ArmL/HandL/HandLMesh",
    "HandRMesh": "Hips/Torso/ArmR/HandR/HandRMesh", "LegLMesh": "Hips/LegL/LegLMesh",
    "LegRMesh": "Hips/LegR/LegRMesh",
}


def enemy_prefab():
    def look(path, material, **extra):
        o = {"path": ENEMY_PATHS[path], "components": {"SkinnedMeshRenderer": dict(material=mat(material), **extra)}}
        return o
    overrides = [
        {"path": "", "components": {"Animator": {"controller": "animations/enemy.controller.json"}}},
        # A round head that carries the face; its material is the life material.
        {"path": ENEMY_PATHS["HeadMesh"], "transform": {"position": [0, 0.24, 0], "scale": [0.5, 0.5, 0.5]},
         "components": {"SkinnedMeshRenderer": {"mesh": "builtin:sphere", "material": mat("enemy_life1")}}},
        {"path": ENEMY_PATHS["EyesMesh"], "active": False},
        look("TorsoMesh", "enemy_body"), look("HipsMesh", "enemy_limb"),
        look("ArmLMesh", "enemy_body"), look("ArmRMesh", "enemy_body"),
        look("HandLMesh", "enemy_limb"), look("HandRMesh", "enemy_limb"),
        look("LegLMesh", "enemy_limb"), look("LegRMesh", "enemy_limb"),
    ]
    root = obj(pool_tag("BasicOpponent"), [
        {"type": "Opponent", "life": 1,
         "lifeMaterials": [mat("enemy_life1"), mat("enemy_life2"), mat("enemy_life3")],
         "ownAnimator": ref("BasicOpponent/Rig", "Animator"),
         "ownRigidbody": ref("BasicOpponent", "Rigidbody"),
         "navMeshAgent": ref("BasicOpponent", "NavMeshAgent"),
         "skinnedMeshRenderer": ref("BasicOpponent/Rig/" + ENEMY_PATHS["HeadMesh"], "SkinnedMeshRenderer"),
         "unhappyMouthTexture": "textures/face_unhappy.png",
         "damagedTexture": "textures/face_damaged.png"},
        {"type": "BoxCollider", "isTrigger": True, "size": [0.8, 1.9, 0.7], "center": [0, 0.95, 0]},
        # Dynamic so that a child's push-back impulse moves it; no gravity (its only collider is a
        # trigger), and the navigation agent keeps it on the ground.
        {"type": "Rigidbody", "mass": 20, "drag": 0.3, "useGravity": False, "freezeRotation": True},
        {"type": "NavMeshAgent", "radius": 0.4, "height": 1.9}],
        layer=ENEMY)
    root["children"] = [{"instance": "prefabs/CharacterRig.prefab.json", "name": "Rig", "overrides": overrides}]
    return {"root": root}


def plus_one_prefab():
    return {"root": obj(pool_tag("PlusOne"), [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0.5, 0.5],
         "sizeDelta": [220, 120]},
        {"type": "WorldAnchoredUI"},
        {"type": "Animator", "controller": "animations/plus_one.controller.json"},
        {"type": "PlusOne", "ownAnimator": ref("PlusOne", "Animator")}],
        children=[obj("Label", [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1]},
            {"type": "Text", "text": "+1", "fontSize": 78, "alignment": "MiddleCenter",
             "color": [1.0, 0.9, 0.3, 1], "raycastTarget": False}])],
        active=False)}


def finish_line_prefab(coin_count=9):
    coins = []
    for i in range(coin_count):
        x = -4 + i * 1.0
        coins.append({"instance": "prefabs/Coin.prefab.json", "name": "Coin%d" % i,
                      "transform": {"position": [x, 0, -3]}})
    children = [
        mesh("Strip", "box", mat("finish_checker"), position=[0, 0.02, 0], scale=[14, 0.04, 1.2], shadows=False),
        mesh("PostL", "box", mat("finish_post"), position=[-7.2, 2, 0], scale=[0.5, 4, 0.5]),
        mesh("PostR", "box", mat("finish_post"), position=[7.2, 2, 0], scale=[0.5, 4, 0.5]),
        mesh("Banner", "box", mat("finish_banner"), position=[0, 3.7, 0], scale=[14.9, 0.8, 0.2]),
        obj("ConfettiL", [{"type": "ParticleSystem", "preset": "particles/confetti_burst.particles.json"}],
            position=[-7.2, 4.2, 0], rotation=[-70, 20, 0]),
        obj("ConfettiR", [{"type": "ParticleSystem", "preset": "particles/confetti_burst_cyan.particles.json"}],
            position=[7.2, 4.2, 0], rotation=[-70, -20, 0]),
        obj("ConfettiL2", [{"type": "ParticleSystem", "preset": "particles/confetti_burst_gold.particles.json"}],
            position=[-7.2, 4.2, 0], rotation=[-60, 35, 0]),
        obj("ConfettiR2", [{"type": "ParticleSystem", "preset": "particles/confetti_burst_gold.particles.json"}],
            position=[7.2, 4.2, 0], rotation=[-60, -35, 0]),
        obj("Shower", [{"type": "ParticleSystem", "preset": "particles/confetti_shower.particles.json"}],
            position=[0, 5.5, -3]),
    ]
    if HAVE_COIN:
        children.append(obj("Coins", children=coins))
    fl = {"type": "FinishLine",
          "confettis": [ref("FinishLine/" + n, "ParticleSystem") for n in ("ConfettiL", "ConfettiR", "ConfettiL2", "ConfettiR2")],
          "confettiShower": ref("FinishLine/Shower", "ParticleSystem")}
    if HAVE_COIN:
        fl["coins"] = [ref("FinishLine/Coins/Coin%d" % i, "Coin") for i in range(coin_count)]
    return {"root": obj("FinishLine", [
        fl, {"type": "BoxCollider", "isTrigger": True, "size": [14, 3, 1], "center": [0, 1.5, 0]}],
        children=children, layer=FINISH)}


# ---------------------------------------------------------------------------------------------
# Levels: ground tiles, side walls, blocks, enemy groups and the finish line, along +Z.

TILE = 16.0
WIDTH = 14.0


def level_geometry(length):
    children = []
    # The floor starts 8 units behind the start and runs at least 4 past the finish line, so that the
    # line never stands against the end wall.
    tiles = int(-(-(length + 8 + 4) // TILE))
    for i in range(tiles):
        z = -8 + TILE * (i + 0.5)
        children.append(obj("Ground%d" % i, [{"type": "BoxCollider", "size": [TILE, 1, TILE]}],
                            position=[0, -0.5, z],
                            children=[mesh("Surface", "plane", mat("ground"), position=[0, 0.5, 0],
                                           scale=[TILE / 10, 1, TILE / 10], shadows=False)]))
    total = tiles * TILE
    mid = -8 + total / 2
    for side, x in (("L", -(WIDTH / 2 + 0.5)), ("R", WIDTH / 2 + 0.5)):
        children.append(obj("Wall" + side, [{"type": "BoxCollider", "size": [1, 1.6, total]}],
                            position=[x, 0.8, mid],
                            children=[mesh("Mesh", "box", mat("wall"), scale=[1, 1.6, total]),
                                      mesh("Top", "box", mat("wall_top"), position=[0, 0.82, 0],
                                           scale=[1.1, 0.06, total])]))
    children.append(obj("WallBack", [{"type": "BoxCollider", "size": [WIDTH + 2, 1.6, 1]}],
                        position=[0, 0.8, -8.5], children=[mesh("Mesh", "box", mat("wall"), scale=[WIDTH + 2, 1.6, 1])]))
    children.append(obj("WallEnd", [{"type": "BoxCollider", "size": [WIDTH + 2, 1.6, 1]}],
                        position=[0, 0.8, -8 + total + 0.5],
                        children=[mesh("Mesh", "box", mat("wall"), scale=[WIDTH + 2, 1.6, 1])]))
    return children


def block(name, x, z, sx, sz, h, material):
    return obj(name, [{"type": "BoxCollider", "size": [sx, h, sz]}], position=[x, h / 2, z],
               children=[mesh("Mesh", "box", mat(material), scale=[sx, h, sz])])


def enemy(name, x, z, life=1, yaw=180):
    o = {"instance": "prefabs/BasicOpponent.prefab.json", "name": name,
         "transform": {"position": [x, 0, z], "rotation": [0, yaw, 0]}}
    if life != 1:
        o["overrides"] = [{"components": {"Opponent": {"life": life}}}]
    return o


def group(level, name, z, enemies, zone=(14, 10), delay=2.0, timed=False, instant=False, coins=0):
    children = [enemy("Enemy%d" % i, x, dz, life) for i, (x, dz, life) in enumerate(enemies)]
    comp = {"type": "EnemyGroup", "ownCollider": ref("%s/%s" % (level, name), "BoxCollider"),
            "isUsingDelay": timed, "instantPursuit": instant, "delay": delay}
    if coins and HAVE_COIN:
        children.append(obj("Coins", children=[
            {"instance": "prefabs/Coin.prefab.json", "name": "Coin%d" % i,
             "transform": {"position": [-1.5 + i * 1.0, 0, 0]}} for i in range(coins)]))
        comp["rewardCoins"] = [ref("%s/%s/Coins/Coin%d" % (level, name, i), "Coin") for i in range(coins)]
    return obj(name, [comp, {"type": "BoxCollider", "isTrigger": True, "size": [zone[0], 3, zone[1]],
                             "center": [0, 1.5, -zone[1] / 2 + 2]}],
               position=[0, 0, z], children=children, layer=GROUP_ZONE)


def level_prefab(name, length, groups, blocks, boss=False, level_type="Level"):
    children = level_geometry(length)
    children += blocks
    children += groups
    children.append({"instance": "prefabs/FinishLine.prefab.json", "name": "FinishLine",
                     "transform": {"position": [0, 0, length]}})
    # The navigation mesh over the level's ground, built from the objects above when the copy is placed.
    comps = [{"type": level_type, "finishLine": ref("%s/FinishLine" % name, "FinishLine"), "isBossLevel": boss},
             {"type": "NavMeshSurface", "agentRadius": 0.4, "agentHeight": 1.8, "cellSize": 0.2,
              "collectObjects": "Children"}]
    return {"root": obj(name, comps, children=children)}


def levels():
    out = {}
    # The tutorial, level 0, is made by tutorial.py.
    # 1: two zone-triggered groups of small enemies.
    out["levels/Level1.prefab.json"] = level_prefab("Level1", 52, [
        group("Level1", "Group1", 16, [(-2.5, 0, 1), (0, 1, 1), (2.5, 0, 1)], zone=(14, 12), coins=3),
        group("Level1", "Group2", 34, [(-2.4, 0, 1), (-0.8, 1, 1), (0.8, 1, 1), (2.4, 0, 1)], zone=(14, 12), coins=4),
    ], [block("BlockA", -5, 25, 2, 2, 1.2, "block_pink"), block("BlockB", 5, 42, 2, 3, 1.2, "block_yellow")])
    # 2: a zone group with a life-2 enemy and a timed group that comes anyway.
    out["levels/Level2.prefab.json"] = level_prefab("Level2", 60, [
        group("Level2", "Group1", 16, [(-2.5, 0, 1), (0, 1, 2), (2.5, 0, 1)], zone=(14, 12), coins=3),
        group("Level2", "Group2", 40, [(-3, 0, 1), (0, 0, 1), (3, 0, 1), (-1.5, 2, 1), (1.5, 2, 1)],
              timed=True, delay=8.0, coins=4),
    ], [block("BlockA", 4.5, 27, 2.5, 2.5, 1.2, "block_teal"), block("BlockB", -4.5, 30, 2, 2, 1.2, "block_pink")])
    # 3: an instant-pursuit group right away, then a zone group led by a life-3 enemy.
    out["levels/Level3.prefab.json"] = level_prefab("Level3", 66, [
        group("Level3", "Group1", 18, [(-3, 0, 1), (3, 0, 1), (0, 1, 2)], instant=True, delay=2.0, coins=3),
        group("Level3", "Group2", 44, [(0, 2, 3), (-4, 0, 1), (4, 0, 1)], zone=(14, 14), coins=5),
    ], [block("BlockA", -4.5, 30, 2, 4, 1.2, "block_yellow"), block("BlockB", 4.5, 33, 2, 2, 1.2, "block_teal")])
    # Boss: one big enemy guarded by two small ones; the finish line shows only when all are dead.
    out["levels/Boss.prefab.json"] = level_prefab("Boss", 50, [
        group("Boss", "Guards", 14, [(-3, 0, 1), (3, 0, 1)], zone=(14, 10)),
        group("Boss", "Boss", 30, [(0, 0, 3)], zone=(14, 16), coins=6),
    ], [block("BlockA", -5, 22, 1.5, 1.5, 1.2, "block_pink"), block("BlockB", 5, 22, 1.5, 1.5, 1.2, "block_pink")],
        boss=True)
    return out


# ---------------------------------------------------------------------------------------------
# The player: the character rig with the saber in its right hand and a ragdoll on its limbs.

LIMBS = {
    # limb: (parent limb, collider centre, collider size, mass)
    "Hips": (None, [0, 0, 0], [0.42, 0.2, 0.26], 3.0),
    "Torso": ("Hips", [0, 0.3, 0], [0.5, 0.55, 0.3], 3.0),
    "Head": ("Torso", [0, 0.2, 0], [0.34, 0.34, 0.34], 1.0),
    "ArmL": ("Torso", [0, -0.3, 0], [0.14, 0.62, 0.14], 1.0),
    "ArmR": ("Torso", [0, -0.3, 0], [0.14, 0.62, 0.14], 1.0),
    "LegL": ("Hips", [0, -0.42, 0], [0.18, 0.84, 0.2], 1.5),
    "LegR": ("Hips", [0, -0.42, 0], [0.18, 0.84, 0.2], 1.5),
}
LIMB_PATHS = {"Hips": "Hips", "Torso": "Hips/Torso", "Head": "Hips/Torso/Head", "ArmL": "Hips/Torso/ArmL",
              "ArmR": "Hips/Torso/ArmR", "LegL": "Hips/LegL", "LegR": "Hips/LegR"}

SABER_PATH = "Player/Character/Hips/Torso/ArmR/HandR/Saber"
# Hit box sizes in the saber's own frame (its Y runs along the blade): in the hand, in the spin
# (laid flat, a wide sweep around the player) and thrown (the whirling blade's disc).
HELD_SIZE = [0.6, 3.2, 0.6]
SPIN_SIZE = [5.0, 5.0, 1.6]
THROWN_SIZE = [6.0, 6.0, 1.6]


def saber():
    blade = obj("Blade", [
        {"type": "WeaponTrail", "baseOffset": [0, 0.012, 0], "tipOffset": [0, 0.1, 0], "time": 0.18,
         "color": [0.4, 0.9, 1.0, 0.85], "material": mat("saber_trail")}],
        children=[mesh("Core", "cylinder", mat("saber_blade"), position=[0, 0.05, 0], scale=[0.06, 0.05, 0.06],
                       shadows=False),
                  mesh("Halo", "cylinder", mat("saber_glow"), position=[0, 0.05, 0], scale=[0.15, 0.054, 0.15],
                       shadows=False)],
        scale=[1, 0, 1])
    whirl = obj("Whirl", children=[
        mesh("Hilt", "cylinder", mat("saber_hilt"), position=[0, -0.1, 0], scale=[0.09, 0.16, 0.09]),
        mesh("Glow", "sphere", mat("saber_glow"), position=[0, 0.02, 0], scale=[0.3, 0.3, 0.3], shadows=False),
        blade,
        obj("Charge", [{"type": "ParticleSystem", "preset": "particles/saber_charge.particles.json"}],
            position=[0, 0.8, 0]),
    ])
    return obj("Saber", [
        {"type": "Lightsaber",
         "playerTransform": ref("Player"),
         "bladeTransform": ref(SABER_PATH + "/Whirl/Blade"),
         "player": ref("Player", "Player"),
         "ownAnimator": ref(SABER_PATH, "Animator"),
         "weaponTrail": ref(SABER_PATH + "/Whirl/Blade", "WeaponTrail"),
         "rangeCircleTransform": ref("Player/RangeCircle"),
         "speed": 10,
         "chargingParticles": ref(SABER_PATH + "/Whirl/Charge", "ParticleSystem"),
         "partToRotate": ref(SABER_PATH + "/Whirl"),
         "saberCollider": ref(SABER_PATH, "BoxCollider"),
         "colliderHeldSize": HELD_SIZE, "colliderRotateSize": SPIN_SIZE, "colliderThrownSize": THROWN_SIZE},
        {"type": "BoxCollider", "isTrigger": True, "size": HELD_SIZE, "center": [0, 0, 0]},
        {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
        {"type": "Animator", "controller": "animations/saber.controller.json"}],
        children=[whirl], position=[0, -0.05, 0.05], rotation=[90, 0, 0], layer=SABER)


def character():
    c = rig()
    c["name"] = "Character"
    for limb, (parent, centre, size, mass) in LIMBS.items():
        node = find(c, limb)
        node["layer"] = RAGDOLL
        comps = node.setdefault("components", [])
        comps.append({"type": "Rigidbody", "mass": mass, "isKinematic": True, "useGravity": False})
        comps.append({"type": "BoxCollider", "size": size, "center": centre, "enabled": False})
        if parent:
            comps.append({"type": "CharacterJoint",
                          "connectedBody": ref("Player/Character/" + LIMB_PATHS[parent], "Rigidbody"),
                          "anchor": [0, 0, 0], "axis": [1, 0, 0], "swingAxis": [0, 0, 1],
                          "swing1Limit": 40, "swing2Limit": 40, "twistLimit": 30})
    hand = find(c, "HandR")
    hand.setdefault("children", []).append(saber())
    return c


def player():
    ragdoll_bodies = [ref("Player/Character/" + LIMB_PATHS[l], "Rigidbody") for l in LIMBS]
    ragdoll_colliders = [ref("Player/Character/" + LIMB_PATHS[l], "BoxCollider") for l in LIMBS]
    return obj("Player", [
        {"type": "Player",
         "characterTransform": ref("Player/Character"),
         "ownAnimator": ref("Player/Character", "Animator"),
         "mainCollider": ref("Player", "CapsuleCollider"),
         "ownRigidbody": ref("Player", "Rigidbody"),
         "movementSpeed": 7,
         "directionCircle": ref("Player/DirectionArrow"),
         "handTransform": ref("Player/Character/Hips/Torso/ArmR/HandR"),
         "lightsaber": ref(SABER_PATH, "Lightsaber"),
         "playerCircle": ref("Player/PlayerCircle"),
         "ragdollRigidbodies": ragdoll_bodies,
         "ragdollColliders": ragdoll_colliders,
         "navMeshAgent": ref("Player", "NavMeshAgent")},
        {"type": "CapsuleCollider", "radius": 0.45, "height": 1.8, "center": [0, 0.9, 0]},
        {"type": "Rigidbody", "mass": 60, "isKinematic": True, "useGravity": False},
        {"type": "NavMeshAgent", "radius": 0.4, "height": 1.8}],
        children=[
            character(),
            mesh("PlayerCircle", "quad", mat("player_ring"), position=[0, 0.03, 0], rotation=[90, 0, 0],
                 scale=[1.6, 1.6, 1], shadows=False),
            mesh("DirectionArrow", "quad", mat("direction_arrow"), position=[0, 0.04, 1.35], rotation=[90, 0, 0],
                 scale=[0.7, 0.7, 1], shadows=False),
            obj("RangeCircle", children=[mesh("Ring", "quad", mat("range_ring"), position=[0, 0.05, 0],
                                              rotation=[90, 0, 0], scale=[2, 2, 1], shadows=False)],
                scale=[1.5, 1, 1.5]),
            obj("FirstDetector", [{"type": "SphereCollider", "isTrigger": True, "radius": 8},
                                  {"type": "FirstDetector", "player": ref("Player", "Player")}],
                position=[0, 0.9, 0], layer=WIDE_DETECTOR),
            obj("SecondDetector", [{"type": "SphereCollider", "isTrigger": True, "radius": 2.4},
                                   {"type": "SecondDetector", "player": ref("Player", "Player")}],
                position=[0, 0.9, 0], layer=CLOSE_DETECTOR),
        ], layer=PLAYER)


# ---------------------------------------------------------------------------------------------
# User interface (1080 × 1920 reference units, origin top left, y down)

def rt(anchor_min=(0.5, 0.5), anchor_max=None, pivot=(0.5, 0.5), pos=(0, 0), size=(0, 0)):
    return {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max or anchor_min),
            "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}


def stretch():
    return rt((0, 0), (1, 1))


def image(color, sprite=None, radius=0, raycast=False, **extra):
    c = {"type": "Image", "color": color, "cornerRadius": radius, "raycastTarget": raycast}
    if sprite:
        c["sprite"] = sprite
    c.update(extra)
    return c


def text(s, size, color=(1, 1, 1, 1), align="MiddleCenter", overflow="Shrink"):
    return {"type": "Text", "text": s, "fontSize": size, "alignment": align, "color": list(color),
            "raycastTarget": False, "overflow": overflow, "minFontSize": 20, **outline(color, size)}


def outline(color, size):
    """Every text is outlined so that it reads over anything: light around dark text, dark around
    light text."""
    dark = 0.3 * color[0] + 0.59 * color[1] + 0.11 * color[2] < 0.5
    return {"outlineColor": [1, 1, 1, 0.85] if dark else [0.1, 0.07, 0.22, 0.7],
            "outlineWidth": 3 if size >= 40 else 2}


def label(name, s, size, rect, color=(1, 1, 1, 1), align="MiddleCenter", extra=None):
    comps = [rect, text(s, size, color, align)]
    if extra:
        comps += extra
    return obj(name, comps)


PURPLE = [0.55, 0.45, 0.95, 1]
INK = [0.2, 0.17, 0.35, 1]
DARK = [0.16, 0.13, 0.3, 0.85]
GOLD = [1.0, 0.78, 0.25, 1]
WHITE = [1, 1, 1, 1]
DIM_STAR = [0.25, 0.22, 0.36, 1]
TRACK = 6  # one page of the level track per boss cycle (content/tools/campaign.py)


# The camera looks down at 47 degrees (not steeper) so that the player stands low on the screen and the
# ground ahead, where the enemies come from, fills the middle: the ground up to 20 units ahead (a
# three-quarter charged throw) and a whole big enemy within 12 show below the HUD band
# (tests/app/HudFramingTest.cpp holds the camera and the HUD's layout to that).
CAMERA_PITCH = 47


def game_panel():
    # The level bar sits just under the pause button and the coins, with the kill percentage inside it;
    # its badges stay clear of the pause button on a 21:9 phone, and the next level's, grown at the
    # last kill, of the coins.
    inner = obj("InnerPart", [rt((0.5, 0), pivot=(0.5, 0), pos=(0, 155), size=(860, 115))], children=[
        obj("LevelSlider", [rt((0.5, 0), pivot=(0.5, 0), pos=(0, 30), size=(430, 46)),
                            image([0.2, 0.17, 0.35, 0.7], radius=23),
                            {"type": "Slider", "minValue": 0, "maxValue": 1, "value": 0, "wholeNumbers": True,
                             "interactable": False,
                             "fillRect": ref("Canvas/GamePanel/InnerPart/LevelSlider/FillArea/Fill", "RectTransform")}],
            children=[obj("FillArea", [rt((0, 0), (1, 1), size=(-12, -12))], children=[
                obj("Fill", [rt((0, 0), (0, 1)), image(GOLD, radius=17)])])]),
        obj("CurrentLevel", [rt((0.5, 0), pivot=(0.5, 0.5), pos=(-265, 53), size=(120, 120)),
                             image(PURPLE, "textures/circle.png")],
            children=[label("Text", "1", 56, stretch())]),
        obj("NextLevel", [rt((0.5, 0), pivot=(0.5, 0.5), pos=(265, 53), size=(120, 120)),
                          image(PURPLE, "textures/circle.png"),
                          {"type": "Animator", "controller": "animations/badge.controller.json"}],
            children=[label("Text", "2", 56, stretch())]),
        label("KillPercent", "0%", 36, rt((0.5, 0), pivot=(0.5, 0), pos=(0, 30), size=(400, 46))),
    ])
    return obj("GamePanel", [stretch()], children=[inner])


def coins_bar():
    return obj("CoinsBar", [rt((1, 0), pivot=(1, 0), pos=(-36, 24), size=(270, 90)), image(DARK, radius=45)],
               children=[obj("Icon", [rt((0, 0.5), pivot=(0, 0.5), pos=(14, 0), size=(70, 70)),
                                      image(WHITE, "textures/coin.png")]),
                         label("Text", "0", 56, rt((0, 0), (1, 1), pivot=(0, 0.5), pos=(40, 0), size=(-100, 0)),
                               align="MiddleCenter")])


def main_menu():
    circles = []
    for k in range(TRACK):
        x = (k - (TRACK - 1) / 2) * 150  # the page fits a 21:9 phone's width
        circles.append(obj("Circle%d" % k, [rt((0.5, 0.5), pos=(x, 0), size=(110, 110)),
                                            image(PURPLE, "textures/circle.png"),
                                            {"type": "Animator", "controller": "animations/level_circle.controller.json"}],
                           children=[label("Text", str(k + 1), 50, stretch())]))
        circles.append(obj("Dot%d" % k, [rt((0.5, 0.5), pos=(x + 75, 0), size=(30, 30)),
                                         image(PURPLE, "textures/circle.png"),
                                         {"type": "Animator", "controller": "animations/level_circle.controller.json"}],
                           active=k < TRACK - 1))
    upper = obj("UpperBlock", [rt((0.5, 0), pivot=(0.5, 0), pos=(0, 180), size=(900, 330))], children=[
        label("LevelText", "Level 1", 96, rt((0.5, 0), pivot=(0.5, 0), pos=(0, 0), size=(900, 130)),
              color=[0.2, 0.17, 0.35, 1]),
        obj("Track", [rt((0.5, 0), pivot=(0.5, 0), pos=(0, 170), size=(900, 130))], children=circles),
    ])
    # Hung from the top under the track, as the track is, so the two keep apart on short screens too.
    title = label("Title", "BOOMBLADE", 130, rt((0.5, 0), pivot=(0.5, 0), pos=(0, 530), size=(900, 150)), color=INK)
    return obj("MainMenu", [stretch()], children=[upper, title])


def hints():
    # "Release" shows while the finger is down, so it sits under the top bar, away from the thumb
    # in the bottom third; "drag" shows before any finger is down, where the thumb will land: it
    # sits under the title, above the player, clear of the thumb and of the tutorial's text box.
    return [
        obj("StartHint", [rt((0.5, 0.5), pivot=(0.5, 0.5), pos=(0, -60), size=(900, 140)),
                          text("DRAG TO RUN", 84, INK),
                          {"type": "Animator", "controller": "animations/hint.controller.json"}]),
        obj("StopHint", [rt((0.5, 0), pivot=(0.5, 0), pos=(0, 400), size=(980, 110)),
                         text("RELEASE TO THROW", 64, GOLD),
                         {"type": "Animator", "controller": "animations/hint.controller.json"}]),
    ]


def button(name, caption, color):
    return obj(name, [rt((0.5, 1), pivot=(0.5, 1), pos=(0, -260), size=(620, 170)),
                      image(color, radius=85, raycast=True),
                      {"type": "Button", "onClick": [{"target": ref("GameManager"), "action": "GoToNextLevel"}]}],
               children=[label("Text", caption, 76, stretch())])


def finish_panel():
    stars = []
    for i in range(3):
        x = (i - 1) * 230
        y = 40 if i == 1 else 80
        size = 230 if i == 1 else 190
        stars.append(obj("Star%d" % i, [rt((0.5, 0), pos=(x, y + 680), size=(size, size)),
                                        image(DIM_STAR, "textures/star.png"),
                                        {"type": "Animator", "controller": "animations/star.controller.json"}]))
    victory = obj("VictoryPanel", [stretch()], children=[
        obj("Ribbon", [rt((0.5, 0), pivot=(0.5, 0), pos=(0, 300), size=(880, 170)), image(PURPLE, radius=30)],
            children=[label("Text", "LEVEL 1", 92, stretch())]),
        label("Completed", "COMPLETED!", 70, rt((0.5, 0), pivot=(0.5, 0), pos=(0, 490), size=(900, 100)), color=GOLD),
        obj("Stars", [rt((0, 0), (1, 0))], children=stars),
        label("KillsCaption", "KILLS", 48, rt((0.5, 0), pivot=(0.5, 0), pos=(0, 880), size=(600, 70)),
              color=[0.85, 0.85, 0.95, 1]),
        label("KillsText", "0/0", 96, rt((0.5, 0), pivot=(0.5, 0), pos=(0, 950), size=(600, 130))),
        obj("NewCoins", [rt((0.5, 0), pivot=(0.5, 0), pos=(0, 1110), size=(360, 110)), image(DARK, radius=55)],
            children=[obj("Icon", [rt((0, 0.5), pivot=(0, 0.5), pos=(20, 0), size=(80, 80)),
                                   image(WHITE, "textures/coin.png")]),
                      label("Text", "+0", 70, rt((0, 0), (1, 1), pivot=(0, 0.5), pos=(50, 0), size=(-110, 0)))]),
    ])
    lose = obj("LosePanel", [stretch()], children=[
        obj("Ribbon", [rt((0.5, 0), pivot=(0.5, 0), pos=(0, 420), size=(880, 170)),
                       image([0.85, 0.3, 0.4, 1], radius=30)],
            children=[label("Text", "DEFEATED", 92, stretch())]),
        label("Hint", "Don't let them touch you!", 56, rt((0.5, 0), pivot=(0.5, 0), pos=(0, 640), size=(900, 150)),
              color=[0.9, 0.9, 1, 1]),
    ])
    return obj("FinishPanel", [stretch(), image([0.12, 0.08, 0.25, 0.72])], children=[
        victory, lose,
        button("ContinueButton", "CONTINUE", [0.3, 0.8, 0.45, 1]),
        button("RetryButton", "RETRY", [1.0, 0.55, 0.25, 1]),
    ], active=False)


def canvas():
    return obj("Canvas", [{"type": "Canvas", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5,
                           "landscapeMatch": 1},
                          stretch()],
               children=[
                   obj("UIPool", [stretch(), {"type": "UIPool", "itemsToPool": [
                       {"objectToPool": tmpl("prefabs/%s.prefab.json" % pool_tag("PlusOne")), "amountToPool": 12,
                        "shouldExpand": True}]}]),
                   game_panel(), main_menu()] + hints() + [finish_panel(), coins_bar()])


def game_manager():
    gp = "Canvas/GamePanel/InnerPart"
    fp = "Canvas/FinishPanel"
    stars = ["%s/VictoryPanel/Stars/Star%d" % (fp, i) for i in range(3)]
    return obj("GameManager", [{
        "type": "GameManager",
        "player": ref("Player", "Player"), "playerTransform": ref("Player"),
        "gamePanel": ref("Canvas/GamePanel"), "innerPartGamePanel": ref(gp), "finishPanel": ref(fp),
        "levelManager": ref("LevelManager", "LevelManager"),
        "currentLevelTextSlider": ref(gp + "/CurrentLevel/Text", "Text"),
        "nextLevelTextSlider": ref(gp + "/NextLevel/Text", "Text"),
        "nextLevelImageAnimator": ref(gp + "/NextLevel", "Animator"),
        "victoryPanel": ref(fp + "/VictoryPanel"), "losePanel": ref(fp + "/LosePanel"),
        "victoryRuban": ref(fp + "/VictoryPanel/Ribbon"),
        "continueButton": ref(fp + "/ContinueButton"), "retryButton": ref(fp + "/RetryButton"),
        "sliderPercentageKilledText": ref(gp + "/KillPercent", "Text"),
        "victoryRubanText": ref(fp + "/VictoryPanel/Ribbon/Text", "Text"),
        "percentageKillText": ref(fp + "/VictoryPanel/KillsText", "Text"),
        "coinsText": ref("Canvas/CoinsBar/Text", "Text"),
        "newCoinsText": ref(fp + "/VictoryPanel/NewCoins/Text", "Text"),
        "stars": [ref(s) for s in stars],
        "starImages": [ref(s, "Image") for s in stars],
        "starAnimators": [ref(s, "Animator") for s in stars],
        "levelSlider": ref(gp + "/LevelSlider", "Slider"),
        "tutorialJoystickObject": None, "tutorialText": ref("Canvas/StartHint"),
        "autoStart": False}])


def main_menu_script():
    track = "Canvas/MainMenu/UpperBlock/Track"
    return obj("MainMenuScript", [{
        "type": "MainMenuScript",
        "mainMenuPanel": ref("Canvas/MainMenu"),
        "startTextAnimator": ref("Canvas/StartHint", "Animator"),
        "stopTextAnimator": ref("Canvas/StopHint", "Animator"),
        "upperBlock": ref("Canvas/MainMenu/UpperBlock"),
        "coinText": ref("Canvas/CoinsBar/Text", "Text"),
        "levelText": ref("Canvas/MainMenu/UpperBlock/LevelText", "Text"),
        "worldLevelTexts": [ref("%s/Circle%d/Text" % (track, k), "Text") for k in range(TRACK)],
        "worldLevelCircleAnimators": [ref("%s/Circle%d" % (track, k), "Animator") for k in range(TRACK)],
        "littleWorldLevelCircleAnimators": [ref("%s/Dot%d" % (track, k), "Animator") for k in range(TRACK)]}])


def pool():
    def item(tag, amount, expand=True):
        return {"objectToPool": tmpl("prefabs/%s.prefab.json" % pool_tag(tag)), "amountToPool": amount,
                "shouldExpand": expand}
    return obj("Pool", [{"type": "Pool", "itemsToPool": [
        item("Bullet", 20), item("Missile", 6), item("BulletReflect", 8), item("RocketExplosion", 4),
        item("SwordHit", 12), item("BasicOpponent", 16), item("CoinPickUp", 8), item("LightsaberNova", 3)]}])


def scene():
    objects = [
        obj("Settings", [{"type": "PhysicsSettings", "gravity": [0, -9.81, 0], "ignoredLayerPairs": ignored_pairs()}]),
        obj("EventManager", [{"type": "EventManager"}]),
        pool(),
        obj("CameraRig", [
            {"type": "Camera", "fieldOfView": 56, "nearClipPlane": 0.3, "farClipPlane": 120,
             "backgroundColor": [0.62, 0.5, 0.86, 1]},
            {"type": "CameraManager", "mainCamera": ref("CameraRig", "Camera"), "playerTransform": ref("Player"),
             "sabreTransform": ref(SABER_PATH), "offset": [0, 13.5, -8.6], "endGameOffset": [0, 3.2, -6.5],
             "moveSpeed": 0.12, "previewOffset": [0, 2.9, 7.5], "previewAim": [0, 0.3, 0]}],
            position=[0, 14.3, -8.0], rotation=[CAMERA_PITCH, 0, 0]),
        obj("Sun", [dict(SUN)], rotation=SUN_ROTATION),
        mesh("Backdrop", "plane", mat("backdrop"), position=[0, -0.6, 30], scale=[30, 1, 30], shadows=False),
        obj("LevelManager", [{"type": "LevelManager", "tutoriaLevel": tmpl("levels/Tutorial.prefab.json"),
                              "levels": [tmpl("levels/%s.prefab.json" % n)
                                         for n in ["Level1", "Level2", "Level3", "Boss"] + level_sections.level_names()]}]),
        player(),
        obj("FinishLineDirecter", [{"type": "FinishLineDirecter", "playerTransform": ref("Player")}],
            children=[mesh("Arrow", "quad", mat("pointer_arrow"), position=[0, 0, 2.2], rotation=[90, 0, 0],
                           scale=[1.3, 1.3, 1], shadows=False)],
            position=[0, 0.08, 0]),
        canvas(),
        game_manager(),
        main_menu_script(),
        analytics.session_checker(obj),
    ]
    return {"objects": objects}


# The game scene's light (backdrop.py colours the backdrop with it).
SUN = {"type": "Light", "intensity": 1.05, "color": [1, 0.97, 0.92], "shadows": True, "shadowStrength": 0.6,
       "shadowDistance": 45, "ambientSky": [0.5, 0.48, 0.62], "ambientGround": [0.34, 0.3, 0.42]}
SUN_ROTATION = [55, -35, 0]

# The coins of the groups and of the finish line (--without-coin leaves them out).
HAVE_COIN = True
TUTORIAL_TYPE = "TutorialLevel"

if __name__ == "__main__":
    import sys
    HAVE_COIN = "--without-coin" not in sys.argv
    for a in sys.argv[1:]:
        if a.startswith("--out="):
            ROOT = os.path.abspath(a[len("--out="):])
    armed.register(sys.modules[__name__])
    import slicing  # sliceable props and the saber's slicer
    slicing.register(sys.modules[__name__])
    import backdrop  # unlit, in its lit colour
    backdrop.register(sys.modules[__name__])
    for name, m in MATERIALS.items():
        write("materials/%s.material.json" % name, m)
    for name, p in PARTICLES.items():
        write("particles/%s.particles.json" % name, p)
    for path, data in anim_files().items():
        write(path, data)
    write("prefabs/BasicOpponent.prefab.json", enemy_prefab())
    write("prefabs/Coin.prefab.json", coin_prefab())
    write("prefabs/PlusOne.prefab.json", plus_one_prefab())
    write("prefabs/FinishLine.prefab.json", presentation.dress_finish_line(sys.modules[__name__], finish_line_prefab()))
    # The pooled effects: each template's name is its pool tag.
    for tag, preset in (("SwordHit", "sword_hit"), ("BulletReflect", "bullet_reflect"),
                        ("CoinPickUp", "coin_pickup"), ("LightsaberNova", "lightsaber_nova")):
        write("prefabs/%s.prefab.json" % tag, effect(pool_tag(tag), preset))
    armed.write_content(sys.modules[__name__])
    import dressing  # static blocks merged, ground planes arranged
    mc = sys.modules[__name__]
    for path, data in dressing.dress(mc, slicing.add_props(mc, armed.extend_levels(mc, levels()))).items():
        write(path, data)
    for path, data in dressing.dress(mc, tutorial.files(mc)).items():
        write(path, data)
    for path, data in dressing.dress(mc, slicing.add_props(mc, level_sections.files(mc))).items():
        write(path, data)
    import campaign  # the campaign's order, its later levels and the endless levels
    mc = sys.modules[__name__]
    for path, data in campaign.files(mc).items():
        write(path, data)
    # The throw's line, the loss marker, the camera's block fader, the settings and pause panels.
    import aim_line, block_fader, loss_marker, menus
    write("scenes/Game.scene.json", presentation.readout_on_top(slicing.dress_scene(mc, shop.dress_scene(mc, menus.add_to(
        mc, block_fader.dress(mc, loss_marker.dress(mc, aim_line.dress(mc, campaign.dress_scene(
            mc, armed.extend_scene(presentation.dress_scene(mc, scene())))))))))))
    for path, data in shop.files(mc).items():
        write(path, data)
    for path, data in presentation.files(sys.modules[__name__]).items():
        write(path, data)
    import stress  # the crowd arena of --stress (content/tools/stress.py)
    for path, data in stress.files(sys.modules[__name__]).items():
        write(path, data)
    import sounds  # the sound effects and music loops, synthesised (content/tools/sounds.py)
    sounds.write_all(ROOT)
