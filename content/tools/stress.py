"""The crowd arena of `boomblade --headless --stress N`: a wide walled square with one instant-pursuit
group holding a single enemy, the one the run copies N - 1 times in a grid ahead of the player. It is
not one of the played levels; the run places it in place of the stored level.

    floor  x -48 ... 48, z -8 ... 88   the player starts at the origin, facing +Z
    crowd  from z 12, two units apart  (the run's grid, centred on x)
"""

NAME = "StressArena"
TILES = 6       # a side, of make_content.TILE units
HALF = 48.0     # half the width of the floor


def arena(m):
    tile = m.TILE
    children = []
    for i in range(TILES):
        for j in range(TILES):
            x = -HALF + tile * (i + 0.5)
            z = -8 + tile * (j + 0.5)
            children.append(m.obj("Ground%d_%d" % (i, j), [{"type": "BoxCollider", "size": [tile, 1, tile]}],
                                  position=[x, -0.5, z],
                                  children=[m.mesh("Surface", "plane", m.mat("ground"), position=[0, 0.5, 0],
                                                   scale=[tile / 10, 1, tile / 10], shadows=False)]))
    side = TILES * tile
    mid = -8 + side / 2
    for name, pos, size in (("WallL", [-HALF - 0.5, 0.8, mid], [1, 1.6, side]),
                            ("WallR", [HALF + 0.5, 0.8, mid], [1, 1.6, side]),
                            ("WallBack", [0, 0.8, -8.5], [side + 2, 1.6, 1]),
                            ("WallEnd", [0, 0.8, -8 + side + 0.5], [side + 2, 1.6, 1])):
        children.append(m.obj(name, [{"type": "BoxCollider", "size": size}], position=pos,
                              children=[m.mesh("Mesh", "box", m.mat("wall"), scale=size)]))
    crowd = m.obj("Crowd", [{"type": "EnemyGroup", "ownCollider": m.ref("%s/Crowd" % NAME, "BoxCollider"),
                             "instantPursuit": True, "delay": 0.5},
                            {"type": "BoxCollider", "isTrigger": True, "size": [2, 3, 2], "center": [0, 1.5, 0]}],
                  position=[0, 0, 12], children=[m.enemy("Enemy0", 0, 0)], layer=m.GROUP_ZONE)
    children.append(crowd)
    # Out of the way in a far corner: the run is about the crowd, not about finishing.
    children.append({"instance": "prefabs/FinishLine.prefab.json", "name": "FinishLine",
                     "transform": {"position": [HALF - 6, 0, -8 + side - 4]}})
    comps = [{"type": "Level", "finishLine": m.ref("%s/FinishLine" % NAME, "FinishLine"), "isBossLevel": False},
             {"type": "NavMeshSurface", "agentRadius": 0.4, "agentHeight": 1.8, "cellSize": 0.3,
              "collectObjects": "Children"}]
    return {"root": m.obj(NAME, comps, children=children)}


def files(m):
    return {"levels/%s.prefab.json" % NAME: arena(m)}
