"""The armed enemies and what they shoot: the gun and rocket enemies (the character rig with a weapon in
its right hand), their weapons built from primitives, the pooled bullet, missile and blast, their
materials, particles and animations, the projectile and weapon layers of the collision matrix, and the
levels that place armed enemies.

make_content.py calls register() before it writes anything and write_content() at the end; the level
and scene helpers below take what make_content.py made and add to it.
"""
import copy

from game_constants import LAYERS, pool_tag, state

PROJECTILE, WEAPON = LAYERS["Projectile"], LAYERS["Weapon"]
HAND = "Hips/Torso/ArmR/HandR"

# The aim pose holds the weapon arm 50 degrees forward (the hand about 1.15 above the ground on a
# scale-1 enemy); the weapon sits in the hand turned so that its barrel is level in that pose.
AIM_ARM = [-50, 0, 0]
WEAPON_IN_HAND = [50, 0, 0]
# Armed enemies keep the scale set in the level (their Init changes nothing): bigger with life, but
# not so big that the muzzle rises above the player's head (1.8).
ARMED_SCALE = {1: 1.0, 2: 1.3}


MATERIALS = {
    "gun_metal": {"baseColor": [0.16, 0.16, 0.2, 1]},
    "gun_accent": {"baseColor": [1.0, 0.5, 0.15, 1], "emissive": [0.2, 0.08, 0.0]},
    "launcher_tube": {"baseColor": [0.3, 0.46, 0.3, 1]},
    "launcher_band": {"baseColor": [0.95, 0.8, 0.2, 1]},
    # The warning before a shot: a red dot at the muzzle and a thin aim line, both growing. Alpha
    # blended rather than additive, so that they read on the light floor.
    "aim_glow": {"baseColor": [1.0, 0.08, 0.05, 1.0], "mainTexture": "textures/spark.png", "blend": "transparent",
                 "lit": False, "castShadows": False, "doubleSided": True},
    "aim_laser": {"baseColor": [1.0, 0.1, 0.08, 0.5], "blend": "transparent", "lit": False, "castShadows": False},
    # Bright against the light floor: an unlit hot core and a warm streak behind it.
    "bullet": {"baseColor": [1.0, 0.42, 0.08, 1], "emissive": [1.0, 0.3, 0.0], "lit": False, "castShadows": False},
    "bullet_trail": {"baseColor": [1.0, 0.25, 0.05, 0.9], "blend": "transparent", "lit": False,
                     "castShadows": False, "doubleSided": True},
    "missile": {"baseColor": [0.88, 0.88, 0.92, 1]},
    "missile_nose": {"baseColor": [0.95, 0.22, 0.2, 1], "emissive": [0.3, 0.0, 0.0]},
    "smoke": {"baseColor": [0.9, 0.9, 0.95, 0.7], "mainTexture": "textures/spark.png", "blend": "transparent",
              "lit": False, "castShadows": False},
    # The blast's reach: a translucent dome and a ring on the ground, both 4 units in radius.
    "blast_reach": {"baseColor": [1.0, 0.45, 0.15, 0.28], "blend": "transparent", "lit": False,
                    "castShadows": False, "doubleSided": True},
    "blast_ring": {"baseColor": [1.0, 0.5, 0.15, 0.95], "mainTexture": "textures/ring.png", "blend": "transparent",
                   "lit": False, "castShadows": False, "doubleSided": True},
}


def _mat(name):
    return "materials/%s.material.json" % name


def _colors(*keys):
    return [{"time": t, "color": c} for t, c in keys]


_FADE = _colors((0, [1, 1, 1, 1]), (0.6, [1, 1, 1, 0.7]), (1, [1, 1, 1, 0]))
PARTICLES = {
    "muzzle_flash": {"duration": 0.05, "playOnAwake": False, "startLifetime": [0.06, 0.12], "startSpeed": [3, 7],
                     "startSize": [0.18, 0.3], "endSize": 0.4, "bursts": [{"time": 0, "count": 10}],
                     "shape": "cone", "shapeAngle": 18, "shapeRadius": 0.03, "colorOverLifetime": _FADE,
                     "material": _mat("spark_white"), "maxParticles": 16},
    "launcher_flash": {"duration": 0.05, "playOnAwake": False, "startLifetime": [0.12, 0.25],
                       "startSpeed": [2, 5], "startSize": [0.3, 0.5], "endSize": 1.6, "drag": 3,
                       "bursts": [{"time": 0, "count": 14}], "shape": "cone", "shapeAngle": 30,
                       "shapeRadius": 0.08, "colorOverLifetime": _FADE, "material": _mat("spark_orange"),
                       "maxParticles": 24},
    "missile_smoke": {"duration": 1, "looping": True, "startLifetime": [0.45, 0.8], "startSpeed": [0.2, 0.6],
                      "startSize": [0.22, 0.34], "endSize": 3.0, "rateOverTime": 45, "drag": 2,
                      "gravity": [0, 0.6, 0], "shape": "sphere", "shapeRadius": 0.08,
                      "colorOverLifetime": _colors((0, [1, 0.8, 0.5, 0.9]), (0.2, [1, 1, 1, 0.7]),
                                                   (1, [1, 1, 1, 0])),
                      "material": _mat("smoke"), "maxParticles": 48},
}

# ---------------------------------------------------------------------------------------------
# Animations: the "Run" state of an armed enemy is its aim (the gun enemy walks holding its gun up,
# the rocket enemy stands and aims), and "IdleFire" is the recoil that leads back to it.


def _clip(name, length, curves, loop=False):
    return {"name": name, "length": length, "loop": loop, "curves": curves}


def _curve(path, prop, keys):
    return {"path": path, "property": prop, "interpolation": "smooth", "keys": keys}


def _controller(aim_clip, fire_clip):
    return {"writeDefaults": True,
            "clips": {"EnemyIdle": "animations/character/enemy_idle.anim.json",
                      aim_clip[0]: aim_clip[1], fire_clip[0]: fire_clip[1]},
            "layers": [{"name": "Base", "defaultState": state("Idle"),
                        "states": [{"name": state("Idle"), "clip": "EnemyIdle"},
                                   {"name": state("Run"), "clip": aim_clip[0]},
                                   {"name": state("IdleFire"), "clip": fire_clip[0]}],
                        "transitions": [{"from": state("IdleFire"), "to": state("Run"), "duration": 0.1,
                                         "exitTime": 1.0}]}]}


def anim_files():
    files = {}
    files["animations/character/gun_walk.anim.json"] = _clip("GunWalk", 0.9, [
        _curve("Hips", "position", [[0, [0, 0.9, 0]], [0.225, [0, 0.93, 0]], [0.45, [0, 0.9, 0]],
                                    [0.675, [0, 0.93, 0]], [0.9, [0, 0.9, 0]]]),
        _curve("Hips/Torso", "rotation", [[0, [4, 0, 0]]]),
        _curve("Hips/LegL", "rotation", [[0, [-25, 0, 0]], [0.45, [25, 0, 0]], [0.9, [-25, 0, 0]]]),
        _curve("Hips/LegR", "rotation", [[0, [25, 0, 0]], [0.45, [-25, 0, 0]], [0.9, [25, 0, 0]]]),
        _curve("Hips/Torso/ArmL", "rotation", [[0, [-30, 0, -8]], [0.45, [-10, 0, -8]], [0.9, [-30, 0, -8]]]),
        _curve("Hips/Torso/ArmR", "rotation", [[0, AIM_ARM]])], loop=True)
    files["animations/character/gun_fire.anim.json"] = _clip("GunFire", 0.3, [
        _curve("Hips/Torso/ArmR", "rotation", [[0, AIM_ARM], [0.05, [-62, 0, 0]], [0.3, AIM_ARM]]),
        _curve("Hips/Torso", "rotation", [[0, [4, 0, 0]], [0.05, [-2, 0, 0]], [0.3, [4, 0, 0]]])])
    files["animations/character/rocket_aim.anim.json"] = _clip("RocketAim", 1.2, [
        _curve("Hips", "position", [[0, [0, 0.92, 0]], [0.6, [0, 0.9, 0]], [1.2, [0, 0.92, 0]]]),
        _curve("Hips/Torso", "rotation", [[0, [0, 0, 0]]]),
        _curve("Hips/LegL", "rotation", [[0, [-8, 0, -4]]]),
        _curve("Hips/LegR", "rotation", [[0, [8, 0, 4]]]),
        _curve("Hips/Torso/ArmL", "rotation", [[0, [-60, 0, 25]]]),
        _curve("Hips/Torso/ArmR", "rotation", [[0, AIM_ARM]])], loop=True)
    files["animations/character/rocket_fire.anim.json"] = _clip("RocketFire", 0.45, [
        _curve("Hips/Torso", "rotation", [[0, [0, 0, 0]], [0.06, [-10, 0, 0]], [0.45, [0, 0, 0]]]),
        _curve("Hips/Torso/ArmR", "rotation", [[0, AIM_ARM], [0.06, [-60, 0, 0]], [0.45, AIM_ARM]])])
    files["animations/gun_enemy.controller.json"] = _controller(
        ("GunWalk", "animations/character/gun_walk.anim.json"), ("GunFire", "animations/character/gun_fire.anim.json"))
    files["animations/rocket_enemy.controller.json"] = _controller(
        ("RocketAim", "animations/character/rocket_aim.anim.json"),
        ("RocketFire", "animations/character/rocket_fire.anim.json"))
    return files


# ---------------------------------------------------------------------------------------------
# Weapons, held in the right hand. Paths are from the enemy template's root.


def _launcher_collision():
    """An eight-sided tube, 1.1 long and 0.34 across, along +Z: the launcher's mesh collider."""
    import math
    vertices, triangles = [], []
    sides = 8
    for end in (-0.55, 0.55):
        for k in range(sides):
            a = 2 * math.pi * k / sides
            vertices.append([round(0.17 * math.cos(a), 4), round(0.17 * math.sin(a), 4), end])
    for k in range(sides):
        a, b = k, (k + 1) % sides
        triangles += [a, b, sides + b, a, sides + b, sides + a]
    for k in range(1, sides - 1):
        triangles += [0, k + 1, k, sides, sides + k, sides + k + 1]
    return {"vertices": vertices, "triangles": triangles}


def _weapon(mc, kind, path):
    """The Gun or RocketLauncher object at `path` (its own path in the template)."""
    gun = kind == "Gun"
    muzzle_z = 0.56 if gun else 0.62
    # The gun's fire point faces back into the gun: a bullet leaves along its backward axis. The
    # launcher's faces out: a missile leaves along its forward axis. The flash and glow face out.
    fire_yaw = 180 if gun else 0
    flash = mc.obj("Flash", [{"type": "ParticleSystem",
                              "preset": "particles/%s.particles.json" % ("muzzle_flash" if gun else "launcher_flash")}],
                   rotation=[0, fire_yaw, 0])
    # Two crossed quads, so that the glow reads from the camera above and from the side, and the aim
    # line out of the muzzle (the fire point faces out of the launcher, into the gun).
    out = -1 if gun else 1
    dot = 0.9 if gun else 1.3
    glow = mc.obj("AimGlow", children=[
        mc.mesh("Flat", "quad", _mat("aim_glow"), rotation=[90, 0, 0], scale=[dot, dot, 1], shadows=False),
        mc.mesh("Upright", "quad", _mat("aim_glow"), scale=[dot, dot, 1], shadows=False),
        mc.mesh("Line", "box", _mat("aim_laser"), position=[0, 0, out * 3.0], scale=[0.05, 0.05, 6.0],
                shadows=False)],
        position=[0, 0, out * 0.06])
    fire_point = mc.obj("FirePoint", children=[flash, glow], position=[0, 0.02 if gun else 0.0, muzzle_z],
                        rotation=[0, fire_yaw, 0])
    if gun:
        parts = [mc.mesh("Body", "box", _mat("gun_metal"), position=[0, 0.04, 0.08], scale=[0.16, 0.2, 0.62]),
                 mc.mesh("Barrel", "cylinder", _mat("gun_metal"), position=[0, 0.04, 0.42], rotation=[90, 0, 0],
                         scale=[0.1, 0.12, 0.1]),
                 mc.mesh("Grip", "box", _mat("gun_metal"), position=[0, -0.1, -0.06], rotation=[15, 0, 0],
                         scale=[0.12, 0.24, 0.12]),
                 mc.mesh("Stripe", "box", _mat("gun_accent"), position=[0, 0.15, 0.08], scale=[0.17, 0.04, 0.5]),
                 mc.mesh("Tip", "box", _mat("gun_accent"), position=[0, 0.04, 0.52], scale=[0.13, 0.13, 0.06])]
        collider = {"type": "BoxCollider", "size": [0.16, 0.3, 0.7], "center": [0, 0.02, 0.12], "enabled": False}
    else:
        parts = [mc.mesh("Tube", "cylinder", _mat("launcher_tube"), rotation=[90, 0, 0], scale=[0.34, 0.55, 0.34]),
                 mc.mesh("BandFront", "cylinder", _mat("launcher_band"), position=[0, 0, 0.48], rotation=[90, 0, 0],
                         scale=[0.38, 0.05, 0.38]),
                 mc.mesh("BandBack", "cylinder", _mat("launcher_band"), position=[0, 0, -0.48],
                         rotation=[90, 0, 0], scale=[0.38, 0.05, 0.38]),
                 mc.mesh("Sight", "box", _mat("gun_metal"), position=[0, 0.22, 0.12], scale=[0.06, 0.1, 0.16]),
                 mc.mesh("Warhead", "sphere", _mat("missile_nose"), position=[0, 0, 0.55], scale=[0.24, 0.24, 0.2])]
        collider = {"type": "MeshCollider", "sharedMesh": "meshes/rocket_launcher.collision.json", "convex": True,
                    "enabled": False}
    return mc.obj(kind, [
        {"type": kind, "ownCollider": mc.ref(path, collider["type"]), "ownRigidbody": mc.ref(path, "Rigidbody"),
         "firePoint": mc.ref(path + "/FirePoint"),
         "fireParticles": mc.ref(path + "/FirePoint/Flash", "ParticleSystem"),
         "aimGlow": mc.ref(path + "/FirePoint/AimGlow")},
        collider,
        {"type": "Rigidbody", "mass": 2 if gun else 4, "drag": 0.1, "angularDrag": 0.3, "isKinematic": True,
         "useGravity": False}],
        children=parts + [fire_point], position=[0, -0.04, 0.02 if gun else -0.05], rotation=WEAPON_IN_HAND,
        layer=WEAPON)


def _find(node, path):
    for name in [p for p in path.split("/") if p]:
        node = next(c for c in node.get("children", []) if c.get("name") == name)
    return node


def _apply(node, override):
    """An instance override (path, transform, active, component fields) applied to a copied tree."""
    target = _find(node, override.get("path", ""))
    if "active" in override:
        target["active"] = override["active"]
    if "transform" in override:
        target.setdefault("transform", {}).update(override["transform"])
    for kind, fields in override.get("components", {}).items():
        comp = next(c for c in target.get("components", []) if c["type"] == kind)
        comp.update(fields)


def armed_prefab(mc, kind):
    """GunOpponent or RocketOpponent: the basic enemy's body and settings with a weapon in the hand."""
    gun = kind == "GunOpponent"
    weapon = "Gun" if gun else "RocketLauncher"
    basic = mc.enemy_prefab()["root"]
    rig_instance = basic["children"][0]
    rig = mc.rig()
    rig["name"] = rig_instance["name"]
    for override in rig_instance["overrides"]:
        _apply(rig, override)
    _apply(rig, {"components": {"Animator": {
        "controller": "animations/%s.controller.json" % ("gun_enemy" if gun else "rocket_enemy")}}})
    hand_path = "%s/Rig/%s" % (kind, HAND)
    _find(rig, HAND).setdefault("children", []).append(_weapon(mc, weapon, hand_path + "/" + weapon))

    root = copy.deepcopy(basic)
    root["name"] = kind
    root["children"] = [rig]
    opponent = root["components"][0]
    assert opponent["type"] == "Opponent"
    fields = {k: v for k, v in opponent.items() if k not in ("type", "navMeshAgent")}
    for key in ("ownAnimator", "ownRigidbody", "skinnedMeshRenderer"):
        fields[key] = mc.ref(kind + fields[key]["ref"][len(pool_tag("BasicOpponent")):], fields[key]["component"])
    armed = {"type": kind}
    armed.update(fields)
    armed["gun" if gun else "rocketLauncher"] = mc.ref(hand_path + "/" + weapon, weapon)
    # No navigation agent: an armed enemy never feeds one.
    root["components"] = [armed] + [c for c in root["components"][1:] if c["type"] != "NavMeshAgent"]
    return {"root": root}


# ---------------------------------------------------------------------------------------------
# Pooled projectiles and the blast


def bullet_prefab(mc):
    # Launched at scale (1.2, 1.2, 2.5): a 0.36 × 0.36 × 0.75 tracer with a 0.36-wide trigger.
    return {"root": mc.obj(pool_tag("Bullet"), [
        {"type": "Bullet", "trailRenderer": mc.ref(pool_tag("Bullet"), "TrailRenderer")},
        {"type": "BoxCollider", "isTrigger": True, "size": [0.3, 0.3, 0.3]},
        {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
        {"type": "TrailRenderer", "time": 0.14, "startWidth": 0.22, "endWidth": 0.0,
         "startColor": [1.0, 0.6, 0.2, 1.0], "endColor": [1.0, 0.2, 0.05, 0.0], "minVertexDistance": 0.05,
         "material": _mat("bullet_trail")}],
        children=[mc.mesh("Core", "sphere", _mat("bullet"), scale=[0.3, 0.3, 0.3], shadows=False)],
        layer=PROJECTILE, active=False)}


def missile_prefab(mc):
    # Launched at scale 15: about 1.2 long with its nose at -Z, the way it flies; the smoke is left in
    # the world behind it (and cleared whenever the missile is deactivated).
    return {"root": mc.obj(pool_tag("Missile"), [
        {"type": "Missile"},
        {"type": "BoxCollider", "isTrigger": True, "size": [0.04, 0.04, 0.08]},
        {"type": "Rigidbody", "isKinematic": True, "useGravity": False}],
        children=[
            mc.mesh("Body", "cylinder", _mat("missile"), rotation=[90, 0, 0], scale=[0.022, 0.03, 0.022]),
            mc.mesh("Nose", "sphere", _mat("missile_nose"), position=[0, 0, -0.03], scale=[0.022, 0.022, 0.03]),
            mc.mesh("FinH", "box", _mat("missile_nose"), position=[0, 0, 0.026], scale=[0.05, 0.004, 0.014]),
            mc.mesh("FinV", "box", _mat("missile_nose"), position=[0, 0, 0.026], scale=[0.004, 0.05, 0.014]),
            mc.obj("Exhaust", [{"type": "ParticleSystem", "preset": "particles/missile_smoke.particles.json"}],
                   position=[0, 0, 0.036], rotation=[0, 180, 0])],
        layer=PROJECTILE, active=False)}


def blast_prefab(mc):
    """The missile's blast: the fireball particles end the effect (and deactivate it); a dome and a
    ground ring show the 4-unit reach while it lasts."""
    return {"root": mc.obj(pool_tag("RocketExplosion"), [
        {"type": "ParticleSystem", "preset": "particles/rocket_explosion.particles.json", "stopAction": "Deactivate"},
        {"type": "Animator", "controller": "animations/blast.controller.json"}],
        children=[mc.mesh("Reach", "sphere", _mat("blast_reach"), scale=[8, 8, 8], shadows=False),
                  mc.mesh("Ring", "quad", _mat("blast_ring"), position=[0, -1.0, 0], rotation=[90, 0, 0],
                          scale=[8, 8, 1], shadows=False)],
        layer=mc.EFFECT, active=False)}


def blast_animation():
    grow = _clip("BlastGrow", 0.6, [
        _curve("Reach", "scale", [[0, [2, 2, 2]], [0.12, [8, 8, 8]], [0.35, [8, 8, 8]], [0.45, [7, 7, 7]]]),
        {"path": "Reach", "property": "active", "interpolation": "step", "keys": [[0, 1], [0.45, 0]]},
        _curve("Ring", "scale", [[0, [3, 3, 1]], [0.1, [8, 8, 1]], [0.6, [8, 8, 1]]]),
        {"path": "Ring", "property": "active", "interpolation": "step", "keys": [[0, 1], [0.6, 0]]}])
    return {"animations/fx/blast_grow.anim.json": grow,
            "animations/blast.controller.json": {
                "writeDefaults": True, "clips": {"BlastGrow": "animations/fx/blast_grow.anim.json"},
                "layers": [{"name": "Base", "defaultState": "Grow", "states": [{"name": "Grow", "clip": "BlastGrow"}]}]}}


# ---------------------------------------------------------------------------------------------
# Levels


def armed_enemy(kind, name, x, z, life=1, yaw=180):
    o = {"instance": "prefabs/%s.prefab.json" % kind, "name": name,
         "transform": {"position": [x, 0, z], "rotation": [0, yaw, 0], "scale": [ARMED_SCALE[life]] * 3}}
    if life != 1:
        o["overrides"] = [
            {"components": {kind: {"life": life}}},
            {"path": "Rig/Hips/Torso/Head/HeadMesh",
             "components": {"SkinnedMeshRenderer": {"material": _mat("enemy_life%d" % life)}}}]
    return o


def squad(mc, level, name, z, basics=(), gunners=(), rockets=(), **kw):
    """An enemy group of basic enemies, gun enemies and rocket enemies, each given as (x, dz, life)."""
    g = mc.group(level, name, z, list(basics), **kw)
    kids = g.setdefault("children", [])
    kids += [armed_enemy("GunOpponent", "Gunner%d" % i, x, dz, life) for i, (x, dz, life) in enumerate(gunners)]
    kids += [armed_enemy("RocketOpponent", "Rocket%d" % i, x, dz, life) for i, (x, dz, life) in enumerate(rockets)]
    return g


def _insert_group(level, g):
    """Adds a group to a level template made by make_content.py, before its finish line."""
    kids = level["root"]["children"]
    at = next(i for i, c in enumerate(kids) if c.get("name") == "FinishLine")
    kids.insert(at, g)


NEW_LEVELS = ("Level4", "Level5", "Level6", "Level7", "Boss2")


def extend_levels(mc, levels):
    """The levels with armed enemies: a gun squad and a rocket post added to Level2, and new ones."""
    _insert_group(levels["levels/Level2.prefab.json"], squad(
        mc, "Level2", "Armed", 52, basics=[(-3, 1, 1), (3, 1, 1)], gunners=[(-1.5, 0, 1), (1.5, 0, 1)],
        rockets=[(0, 4, 1)], zone=(14, 10), coins=3))
    L = mc.level_prefab
    B = mc.block
    # 4: gun squads. A first group to warm up, then three gunners side by side, then gunners with escorts.
    levels["levels/Level4.prefab.json"] = L("Level4", 64, [
        squad(mc, "Level4", "Group1", 16, basics=[(-2.5, 0, 1), (2.5, 0, 1), (0, 1, 1)], zone=(14, 12), coins=3),
        squad(mc, "Level4", "GunSquad", 34, gunners=[(-3.5, 0, 1), (0, 1, 1), (3.5, 0, 1)], zone=(14, 12), coins=4),
        squad(mc, "Level4", "Escort", 52, basics=[(-2, 0, 1), (2, 0, 1)], gunners=[(-4, 2, 1), (4, 2, 1)],
              zone=(14, 12), coins=4),
    ], [B("BlockA", -5, 26, 2, 2, 1.2, "block_pink"), B("BlockB", 5, 44, 2, 2, 1.2, "block_teal")])
    # 5: rocket posts guarding crowds: a missile that meets the saber takes the crowd around it.
    levels["levels/Level5.prefab.json"] = L("Level5", 62, [
        squad(mc, "Level5", "Post1", 18, basics=[(-3, 0, 1), (-1, 0, 1), (1, 0, 1), (3, 0, 1), (0, 1.5, 1)],
              rockets=[(0, 5, 1)], zone=(14, 12), coins=4),
        squad(mc, "Level5", "Post2", 42, basics=[(-2.5, 0, 1), (2.5, 0, 1), (0, 1, 2)],
              rockets=[(-4.5, 4, 1), (4.5, 4, 1)], zone=(14, 14), coins=5),
    ], [B("BlockA", -4.5, 30, 2, 2, 1.2, "block_yellow"), B("BlockB", 4.5, 31, 2, 2, 1.2, "block_pink")])
    # 6: mixed groups, a timed one among them.
    levels["levels/Level6.prefab.json"] = L("Level6", 70, [
        squad(mc, "Level6", "Group1", 16, basics=[(-2, 0, 1), (2, 0, 1)], gunners=[(0, 2, 1)], zone=(14, 12),
              coins=3),
        squad(mc, "Level6", "Group2", 36, basics=[(-3, 0, 1), (0, 0, 1), (3, 0, 1)], gunners=[(-4, 3, 1)],
              rockets=[(3.5, 4, 1)], timed=True, delay=9.0, coins=4),
        squad(mc, "Level6", "Group3", 56, basics=[(-2.5, 0, 1), (2.5, 0, 1)], gunners=[(0, 2, 2)], zone=(14, 12),
              coins=5),
    ], [B("BlockA", 5, 27, 2, 2, 1.2, "block_teal"), B("BlockB", -5, 47, 2, 2, 1.2, "block_yellow")])
    # 7: a gun squad that comes at once, then a rocket post behind a crowd led by a life-2 enemy.
    levels["levels/Level7.prefab.json"] = L("Level7", 66, [
        squad(mc, "Level7", "Rush", 20, basics=[(-3, 0, 1), (3, 0, 1)], gunners=[(-1.5, 1, 1), (1.5, 1, 1)],
              instant=True, delay=3.0, coins=4),
        squad(mc, "Level7", "Post", 46, basics=[(-3, 0, 1), (0, 0, 2), (3, 0, 1)], rockets=[(0, 5, 1)],
              gunners=[(-4.5, 3, 1)], zone=(14, 14), coins=5),
    ], [B("BlockA", -4.5, 33, 2, 2, 1.2, "block_pink"), B("BlockB", 4.5, 35, 2, 2, 1.2, "block_teal")])
    # Second boss: a life-2 gunner among guards, then a big enemy flanked by two rocket posts; the finish
    # line shows only when all are dead.
    levels["levels/Boss2.prefab.json"] = L("Boss2", 56, [
        squad(mc, "Boss2", "Guards", 14, basics=[(-3, 0, 1), (3, 0, 1)], gunners=[(0, 2, 2)], zone=(14, 10)),
        squad(mc, "Boss2", "Boss", 34, basics=[(0, 0, 3)], rockets=[(-5, 3, 1), (5, 3, 1)], zone=(14, 16),
              coins=6),
    ], [B("BlockA", -5, 24, 1.5, 1.5, 1.2, "block_pink"), B("BlockB", 5, 24, 1.5, 1.5, 1.2, "block_pink")],
        boss=True)
    return levels


def extend_scene(scene):
    """The game scene with the new levels in the spawner's list and the fight's counter."""
    objects = scene["objects"]
    spawner = next(o for o in objects if o["name"] == "LevelManager")["components"][0]
    spawner["levels"] += [{"template": "levels/%s.prefab.json" % n} for n in NEW_LEVELS]
    objects.append({"name": "CombatStats", "components": [{"type": "CombatStats"}]})
    return scene


# ---------------------------------------------------------------------------------------------
# Entry points for make_content.py


def register(mc):
    """The layers, materials and particle presets, before make_content.py writes anything."""
    mc.USED_LAYERS += [PROJECTILE, WEAPON]
    mc.INTERACTING |= {
        (PROJECTILE, mc.PLAYER),  # an outbound bullet or a missile reaches the player
        (PROJECTILE, mc.ENEMY),   # a reflected bullet hits an enemy (missiles pass through)
        (PROJECTILE, mc.SABER),   # the saber reflects bullets and sets missiles off
        (WEAPON, mc.DEFAULT),     # a dropped weapon lands on the ground
    }
    mc.MATERIALS.update(MATERIALS)
    mc.PARTICLES.update(PARTICLES)


def write_content(mc):
    for path, data in list(anim_files().items()) + list(blast_animation().items()):
        mc.write(path, data)
    mc.write("meshes/rocket_launcher.collision.json", _launcher_collision())
    mc.write("prefabs/GunOpponent.prefab.json", armed_prefab(mc, "GunOpponent"))
    mc.write("prefabs/RocketOpponent.prefab.json", armed_prefab(mc, "RocketOpponent"))
    mc.write("prefabs/%s.prefab.json" % pool_tag("Bullet"), bullet_prefab(mc))
    mc.write("prefabs/%s.prefab.json" % pool_tag("Missile"), missile_prefab(mc))
    mc.write("prefabs/%s.prefab.json" % pool_tag("RocketExplosion"), blast_prefab(mc))
