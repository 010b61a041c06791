"""Level dressing: the static blocks of every level and section are fused by a MeshMerger per
material, and every stretched ground plane carries a GroundTextureArranger. Called from
make_content.py on the finished level and section files (dress(m, files)).

A static block is a child of the level's (or section's) root with one solid BoxCollider and mesh
children only, none turned: each mesh child becomes a merge piece (MeshFilter, MeshRenderer and a
unit BoxCollider, scaled like the mesh), gathered under a "Static<Material>" object with a MeshMerger.
The merged mesh collider then stands in for the block's box. A ground is a child with one
BoxCollider and one "Surface" plane: the plane takes the arranged ground material, whose texture
holds 25 one-unit tiles across a repeat (one repeat per 2.5 units of plane scale is 25 world units),
so tiles meet at every plane's integer-aligned edge.
"""

GROUND_MATERIAL = "ground_field"
GROUND = {"baseColor": [0.86, 0.8, 0.96, 1], "mainTexture": "textures/ground_field.png"}


def _components(o):
    return o.get("components", [])


def _box_only(o):
    comps = _components(o)
    return len(comps) == 1 and comps[0]["type"] == "BoxCollider" and not comps[0].get("isTrigger")


def _renderer(o):
    comps = _components(o)
    if len(comps) == 1 and comps[0]["type"] == "MeshRenderer" and not o.get("children"):
        return comps[0]
    return None


def _unturned(o):
    return all(a == 0 for a in o.get("transform", {}).get("rotation", [0, 0, 0]))


def _is_ground(o):
    kids = o.get("children", [])
    return (_box_only(o) and len(kids) == 1 and kids[0]["name"] == "Surface" and _renderer(kids[0]) is not None
            and _renderer(kids[0])["mesh"] == "builtin:plane")


def _is_block(o):
    kids = o.get("children", [])
    return (_box_only(o) and kids and _unturned(o) and "active" not in o
            and all(_renderer(k) is not None and _unturned(k) and "active" not in k for k in kids))


def _pieces(m, block):
    origin = block.get("transform", {}).get("position", [0, 0, 0])
    out = []
    for kid in block["children"]:
        r = _renderer(kid)
        t = kid.get("transform", {})
        at = [a + b for a, b in zip(origin, t.get("position", [0, 0, 0]))]
        name = block["name"] + ("" if kid["name"] == "Mesh" else kid["name"])
        renderer = {"type": "MeshRenderer", "material": r["material"]}
        if r.get("castShadows") is False:
            renderer["castShadows"] = False
        out.append(m.obj(name, [{"type": "MeshFilter", "mesh": r["mesh"]}, renderer, {"type": "BoxCollider"}],
                         position=at, scale=t.get("scale")))
    return out


def _merger_name(material):
    stem = material.rsplit("/", 1)[-1].split(".")[0]
    return "Static" + "".join(w.capitalize() for w in stem.split("_"))


def dress_root(m, root):
    """Dresses one level or section root in place."""
    kept, groups = [], {}
    for child in root.get("children", []):
        if _is_ground(child):
            surface = child["children"][0]
            _renderer(surface)["material"] = m.mat(GROUND_MATERIAL)
            surface["components"].append({"type": "GroundTextureArranger"})
            kept.append(child)
        elif _is_block(child):
            for piece in _pieces(m, child):
                groups.setdefault(piece["components"][1]["material"], []).append(piece)
        else:
            kept.append(child)
    mergers = [m.obj(_merger_name(material), [{"type": "MeshMerger"}], children=pieces)
               for material, pieces in groups.items()]
    root["children"] = mergers + kept
    return root


def dress(m, files):
    """The level and section files with their roots dressed, and the ground material."""
    for path, data in files.items():
        if path.startswith(("levels/", "sections/")):
            dress_root(m, data["root"])
    files["materials/%s.material.json" % GROUND_MATERIAL] = GROUND
    return files
