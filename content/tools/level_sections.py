"""The kit of the generated levels: section templates, dead ends and the level templates that carry a
LevelGenerator. Called from make_content.py (files(m) with the make_content module, for its helpers).

Every section sits on a grid of TILE × TILE tiles. Its root is its entry: the middle of the opening it
is attached by, facing into the section along +Z, so a section placed at an exit spot continues the
level through that opening. Exit spots stand in the middle of an opening on the tile's edge, facing
out: forward (0, 0, TILE) for a one-tile section, left (-TILE/2, 0, TILE/2) turned -90, right
(TILE/2, 0, TILE/2) turned 90. The footprint collider under Bounds is the piece's area shrunk by
INSET on every side, so that neighbours on the grid never touch (touching counts as overlap). Walls
stand inside the tile on every edge without an opening. A dead end is a wall across an opening,
inside the section it closes, so it never reaches into a neighbour.
"""

TILE = 16.0
HALF = TILE / 2
INSET = 0.25
FOOTPRINT_HEIGHT = 2.0
WALL_HEIGHT = 1.6

# What a growing section asks for at its exits. Corridors have no rule, so every request keeps a tag
# that cannot complete. Only a fight leads to the finish, so the finish comes after one.
GROWING = ["corridor", "turn", "junction", "arena", "room"]
AFTER_FIGHT = ["corridor", "turn", "junction", "finish"]
# A turn never follows a turn, so that the level cannot curl back into itself at once.
AFTER_TURN = ["corridor", "junction", "arena", "room", "finish"]


def _layer(m):
    return m.EFFECT  # footprints meet nothing and are disabled once the level is built


def bounds(m, length, width=TILE, z0=0.0):
    size = [width - 2 * INSET, FOOTPRINT_HEIGHT, length - 2 * INSET]
    return m.obj("Bounds", [{"type": "Bounds"},
                            {"type": "BoxCollider", "isTrigger": True, "size": size,
                             "center": [0, FOOTPRINT_HEIGHT / 2, z0 + length / 2]}], layer=_layer(m))


def floor(m, length, z0=0.0):
    return [m.obj("Ground", [{"type": "BoxCollider", "size": [TILE, 1, length]}], position=[0, -0.5, z0 + length / 2],
                  children=[m.mesh("Surface", "plane", m.mat("ground"), position=[0, 0.5, 0],
                                   scale=[TILE / 10, 1, length / 10], shadows=False)])]


def wall(m, name, x, z, sx, sz):
    return m.obj(name, [{"type": "BoxCollider", "size": [sx, WALL_HEIGHT, sz]}], position=[x, WALL_HEIGHT / 2, z],
                 children=[m.mesh("Mesh", "box", m.mat("wall"), scale=[sx, WALL_HEIGHT, sz]),
                           m.mesh("Top", "box", m.mat("wall_top"), position=[0, WALL_HEIGHT / 2 + 0.02, 0],
                                  scale=[sx * 1.05 if sx > 1 else 1.1, 0.06, sz * 1.05 if sz > 1 else 1.1])])


def walls(m, length, open_sides, z0=0.0):
    """Walls on the edges of a straight piece: 'left', 'right', 'far', 'back' unless open."""
    out = []
    for side, x in (("left", -(HALF - 0.5)), ("right", HALF - 0.5)):
        # A side opening takes the last tile's edge; the wall runs along the rest.
        closed = length if side not in open_sides else length - TILE
        if closed > 0:
            out.append(wall(m, "Wall" + side.capitalize(), x, z0 + closed / 2, 1, closed))
    if "far" not in open_sides:
        out.append(wall(m, "WallFar", 0, z0 + length - 0.5, TILE, 1))
    if "back" not in open_sides:
        out.append(wall(m, "WallBack", 0, z0 + 0.5, TILE, 1))
    return out


def spot(m, name, position, yaw, advanced=None):
    comps = [{"type": "AdvancedExit", "CreatesTags": advanced}] if advanced else None
    return m.obj(name, comps, position=position, rotation=[0, yaw, 0])


FORWARD = ("Forward", lambda length: [0, 0, length], 0)
LEFT = ("Left", lambda length: [-HALF, 0, length - HALF], -90)
RIGHT = ("Right", lambda length: [HALF, 0, length - HALF], 90)


def section(m, name, tags, creates, exits, length=TILE, dead_end_chance=0, extra=None, advanced=None,
            start=False):
    """A straight piece of `length` (a multiple of TILE) with openings at `exits`; the side openings sit
    in its last tile."""
    advanced = advanced or {}
    z0 = -HALF if start else 0.0
    full = length - z0
    open_sides = {"back"} if not start else set()
    spots = []
    for spot_name, where, yaw in exits:
        spots.append(spot(m, spot_name, where(length), yaw, advanced.get(spot_name)))
        open_sides.add({"Forward": "far", "Left": "left", "Right": "right"}[spot_name])
    children = floor(m, full, z0) + walls(m, full, open_sides, z0)
    children += extra or []
    children.append(m.obj("Exits", [{"type": "Exits"}], children=spots))
    children.append(bounds(m, full, z0=z0))
    comp = {"type": "Section", "Tags": tags, "CreatesTags": creates,
            "Exits": m.ref("%s/Exits" % name, "Exits"), "Bounds": m.ref("%s/Bounds" % name, "Bounds"),
            "DeadEndChance": dead_end_chance}
    return {"root": m.obj(name, [comp], children=children)}


def pillar(m, name, x, z, material="block_teal"):
    return m.block(name, x, z, 1.4, 1.4, 1.2, material)


def sections(m):
    out = {}
    g = GROWING
    out["Start"] = section(m, "Start", ["start"], ["corridor"], [FORWARD], start=True)
    out["Corridor"] = section(m, "Corridor", ["corridor"], g, [FORWARD],
                              extra=[pillar(m, "PillarL", -5.6, 8), pillar(m, "PillarR", 5.6, 8)])
    out["TurnLeft"] = section(m, "TurnLeft", ["turn"], AFTER_TURN, [LEFT], extra=[pillar(m, "Corner", 4, 12, "block_pink")])
    out["TurnRight"] = section(m, "TurnRight", ["turn"], AFTER_TURN, [RIGHT], extra=[pillar(m, "Corner", -4, 12, "block_pink")])
    out["Junction"] = section(m, "Junction", ["junction"], g, [LEFT, RIGHT],
                              extra=[pillar(m, "Middle", 0, 10, "block_yellow")])
    out["Cross"] = section(m, "Cross", ["junction"], g, [FORWARD, LEFT, RIGHT], dead_end_chance=10)
    # Arenas: an enemy group in the middle, its zone across the piece.
    out["Arena"] = section(m, "Arena", ["arena"], AFTER_FIGHT, [FORWARD], extra=[
        m.group("Arena", "Group", 10, [(-3, 0, 1), (0, 1.5, 1), (3, 0, 1)], zone=(14, 12), coins=3)])
    out["ArenaLong"] = section(m, "ArenaLong", ["arena"], AFTER_FIGHT, [FORWARD, RIGHT], length=2 * TILE, extra=[
        m.group("ArenaLong", "Group", 20, [(-3, 0, 1), (0, 2, 2), (3, 0, 1)], zone=(14, 14), coins=4),
        pillar(m, "PillarA", -5.6, 6), pillar(m, "PillarB", 5.6, 6)])
    out["ArenaTimed"] = section(m, "ArenaTimed", ["arena"], AFTER_FIGHT, [FORWARD], extra=[
        m.group("ArenaTimed", "Group", 11, [(-4, 0, 1), (-1.3, 1, 1), (1.3, 1, 1), (4, 0, 1)], timed=True,
                delay=6.0, coins=4)])
    # A room with blocks; its right opening asks for a fight or a corridor only.
    out["Room"] = section(m, "Room", ["room"], g, [FORWARD, RIGHT], advanced={"Right": ["arena", "corridor"]},
                          extra=[m.block("BlockA", -4, 5, 2.5, 2.5, 1.2, "block_pink"),
                                 m.block("BlockB", 3.5, 11, 2, 3, 1.2, "block_yellow"),
                                 m.block("BlockC", -3, 12.5, 1.5, 1.5, 1.2, "block_teal")])
    finish = {"instance": "prefabs/FinishLine.prefab.json", "name": "FinishLine",
              "transform": {"position": [0, 0, 25]}}
    # The end of a branch, two tiles long: guards in the first, the finish line in the second, so that
    # every level that has a finish has a fight too. Nothing grows from it.
    out["Finish"] = section(m, "Finish", ["finish"], [], [], length=2 * TILE, extra=[
        m.group("Finish", "Guards", 10, [(-2.5, 0, 1), (2.5, 0, 1)], zone=(14, 12), coins=2), finish])
    return out


def dead_ends(m):
    def cap(name, extra):
        children = [wall(m, "Wall", 0, -0.5, TILE, 1)] + extra
        children.append(m.obj("Bounds", [{"type": "Bounds"},
                                         {"type": "BoxCollider", "isTrigger": True,
                                          "size": [TILE - 2 * INSET, FOOTPRINT_HEIGHT, 0.5],
                                          "center": [0, FOOTPRINT_HEIGHT / 2, -0.5]}], layer=_layer(m)))
        return {"root": m.obj(name, [{"type": "DeadEnd", "Bounds": m.ref("%s/Bounds" % name, "Bounds")}],
                              children=children)}
    return {
        "WallCap": cap("WallCap", []),
        "CrateCap": cap("CrateCap", [m.block("CrateA", -3, -1.6, 1.2, 1.2, 1.2, "crate"),
                                     m.block("CrateB", 2.5, -1.6, 1.2, 1.2, 1.2, "crate")]),
    }


# The numbered levels built by the generator: name, seed, MaxLevelSize, MaxAllowedOrder. (Generated3
# was seed 3119, whose layout stalled a slower player before its first group.)
GENERATED_LEVELS = [("Generated1", 1301, 9, 12), ("Generated2", 2207, 12, 14), ("Generated3", 3211, 15, 16)]
RULES = [{"Tag": "finish", "MinAmount": 1, "MaxAmount": 1},
         {"Tag": "arena", "MinAmount": 2, "MaxAmount": 4},
         {"Tag": "junction", "MinAmount": 0, "MaxAmount": 2}]


def generated_level(m, name, seed, size, depth, section_names, dead_end_names):
    gen = {"type": "LevelGenerator", "Seed": seed, "SectionContainer": m.ref("%s/Layout" % name),
           "MaxLevelSize": size, "MaxAllowedOrder": depth,
           "Sections": [m.tmpl("sections/%s.prefab.json" % s) for s in section_names],
           "DeadEnds": [m.tmpl("sections/%s.prefab.json" % d) for d in dead_end_names],
           "InitialSectionTags": ["start"], "SpecialRules": RULES}
    # The generator first: its start step builds the layout before the level gathers its enemy groups
    # and finds the finish line; the navigation mesh is built once the layout is complete.
    comps = [gen, {"type": "Level", "isBossLevel": False},
             {"type": "NavMeshSurface", "agentRadius": 0.4, "agentHeight": 1.8, "cellSize": 0.2,
              "collectObjects": "Children", "buildOnEnable": False},
             {"type": "NavMeshAfterLayout"}]
    return {"root": m.obj(name, comps, children=[m.obj("Layout")])}


def level_names():
    return [name for name, _, _, _ in GENERATED_LEVELS]


def files(m):
    out = {}
    kit = sections(m)
    caps = dead_ends(m)
    for name, data in list(kit.items()) + list(caps.items()):
        out["sections/%s.prefab.json" % name] = data
    for name, seed, size, depth in GENERATED_LEVELS:
        out["levels/%s.prefab.json" % name] = generated_level(m, name, seed, size, depth, list(kit), list(caps))
    return out
