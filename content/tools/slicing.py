"""Sliceable props and the saber's slicer. Called from make_content.py: register(mc) before anything is
written (the props' layer and materials), add_props(mc, files) on the level and section files before
they are dressed, dress_scene(mc, scene) on the game scene.

A prop is a closed convex mesh (a box crate, a cylinder barrel or pillar, a fence plank) on the Prop
layer, with a solid BoxCollider around it and a Sliceable. The saber's hit box carries a Slicer (its
plane is the hit box's local X/Y plane: level while the saber whirls laid flat) and SwordHitOnCut,
which shows a "SwordHit" at every cut. Props meet the saber, the ground and the walls and each other;
the player walks through them (the navigation mesh leaves them out), so the saber in the hand cuts
what the player runs into.
"""
from game_constants import LAYERS

PROP = LAYERS["Prop"]
NAV_MASK = -1 & ~(1 << PROP)

MATERIALS = {
    "barrel": {"baseColor": [0.35, 0.62, 0.9, 1]},
    "fence": {"baseColor": [0.95, 0.9, 0.78, 1]},
}
# kind: mesh, material, scale, the collider's size in the mesh's units, the cut faces' colour
KINDS = {
    "crate": ("box", "crate", [1.1, 1.1, 1.1], [1, 1, 1], [1.0, 0.88, 0.62, 1]),
    "barrel": ("cylinder", "barrel", [0.8, 0.55, 0.8], [1, 2, 1], [0.92, 0.96, 1.0, 1]),
    "pillar": ("cylinder", "block_teal", [0.7, 0.9, 0.7], [1, 2, 1], [0.85, 1.0, 0.98, 1]),
    "fence": ("box", "fence", [2.4, 0.8, 0.14], [1, 1, 1], [1.0, 0.97, 0.9, 1]),
}
HEIGHT = {"box": 1.0, "cylinder": 2.0}

# Spots along the walls, tried in order; one is left out when something stands within CLEARANCE.
SIDE_X = 5.4
CLEARANCE = 2.6
SPOT_KINDS = ["crate", "barrel", "fence", "crate", "pillar", "barrel"]
SECTION_PROPS = {
    "sections/Start.prefab.json": [("crate", 4.8, 2.0), ("crate", 5.5, 3.3), ("barrel", -5.2, 3.0)],
    "sections/Corridor.prefab.json": [("barrel", 5.4, 3.0), ("crate", -5.4, 13.0)],
    "sections/Room.prefab.json": [("fence", 4.5, 5.0), ("barrel", -5.5, 9.0)],
    "sections/Junction.prefab.json": [("crate", -5.2, 3.0)],
}


def prop(mc, name, kind, x, z, yaw=0):
    shape, material, scale, size, cap = KINDS[kind]
    y = HEIGHT[shape] * scale[1] / 2
    return mc.obj(name, [{"type": "MeshRenderer", "mesh": "builtin:" + shape, "material": mc.mat(material)},
                         {"type": "BoxCollider", "size": size},
                         {"type": "Sliceable", "capColor": cap}],
                  position=[x, y, z], rotation=[0, yaw, 0] if yaw else None, scale=scale, layer=PROP)


def register(mc):
    mc.USED_LAYERS += [PROP]
    mc.INTERACTING |= {(PROP, mc.DEFAULT), (PROP, mc.SABER), (PROP, PROP)}
    mc.MATERIALS.update(MATERIALS)


def _free(children, x, z):
    for c in children:
        p = c.get("transform", {}).get("position")
        if p and (p[0] - x) ** 2 + (p[2] - z) ** 2 < CLEARANCE ** 2:
            return False
    return True


def _level_props(mc, root, length):
    out = []
    # One prop in the way at the start, so that the first run meets the blade's cut.
    spots = [(0.0, 4.5, "crate")]
    for i, f in enumerate([0.12, 0.3, 0.5, 0.62, 0.8, 0.9]):
        spots.append(((SIDE_X if i % 2 else -SIDE_X), round(f * length, 1), SPOT_KINDS[i]))
    for x, z, kind in spots:
        if _free(root["children"] + out, x, z):
            yaw = 90 if kind == "fence" else 0
            out.append(prop(mc, "Prop%d" % len(out), kind, x, z, yaw))
    return out


def add_props(mc, files):
    """Props placed in the hand-made levels and some sections; the dead end's crates become props."""
    for path, data in files.items():
        root = data["root"]
        if path.startswith("levels/"):
            for c in root.get("components", []):
                if c["type"] == "NavMeshSurface":
                    c["layerMask"] = NAV_MASK
            finish = [c for c in root["children"] if c.get("name") == "FinishLine"]
            if finish and path != "levels/Tutorial.prefab.json":
                root["children"] += _level_props(mc, root, finish[0]["transform"]["position"][2])
        elif path in SECTION_PROPS:
            root["children"] += [prop(mc, "Prop%d" % i, k, x, z) for i, (k, x, z) in enumerate(SECTION_PROPS[path])]
        elif path == "sections/CrateCap.prefab.json":
            kids = root["children"]
            for i, c in enumerate(kids):
                if c["name"].startswith("Crate"):
                    p = c["transform"]["position"]
                    kids[i] = prop(mc, c["name"], "crate", p[0], p[2])
    return files


def _find(objects, path):
    head, _, rest = path.partition("/")
    for o in objects:
        if o.get("name") == head:
            return _find(o.get("children", []), rest) if rest else o
    raise KeyError(path)


def dress_scene(mc, scene):
    saber = _find(scene["objects"], mc.SABER_PATH)
    saber["components"] += [{"type": "Slicer", "localPlaneNormal": [0, 0, 1]}, {"type": "SwordHitOnCut"}]
    return scene
