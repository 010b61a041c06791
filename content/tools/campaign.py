"""The campaign: the order of the numbered levels after the tutorial, the levels it adds (hand-made and
generated), and the generated levels of endless play after it. Called from make_content.py.

Stored level n (1 ... len(CAMPAIGN)) places CAMPAIGN[n - 1]; every BOSS_INTERVAL-th level is a boss
level. After the campaign the spawner places the ENDLESS template (ENDLESS_BOSS on every
BOSS_INTERVAL-th number), the generator seeded by the level number and the enemies thinned, raised and
hurried by a smooth function of it (flow/LevelManager.h, flow/LevelEscalation.h). Difficulty is measured with `boomblade balance` (docs/balance.md).
"""

import armed
import level_sections as ls

BOSS_INTERVAL = 6
ENDLESS_TIER_LENGTH = 6

# Play order. Bosses stand at 6, 12, 18 and 24; each block of six brings something new: melee crowds and
# a first layout (1-6), gun squads and rocket posts (7-12), mixed and timed groups in bigger numbers
# (13-18), the fullest groups and the double boss (19-24).
CAMPAIGN = ["Level1", "Level2", "Level3", "Generated1", "Level4", "Boss",
            "Generated2", "Level5", "Level6", "Generated3", "Level7", "Boss2",
            "Level8", "Generated4", "Level9", "Level10", "Generated5", "Boss3",
            "Level11", "Generated6", "Level12", "Level13", "Generated7", "Boss4"]


def _levels(mc):
    """The hand-made levels after the first twelve, each given as (x, dz, life) per enemy."""
    L, B, S = mc.level_prefab, mc.block, armed.squad
    out = {}
    # 13: crossfire: gunners on both flanks of a crowd, then a crowd that chases at once.
    out["Level8"] = L("Level8", 68, [
        S(mc, "Level8", "Flanks", 18, basics=[(-1.5, 0, 1), (1.5, 0, 1), (0, 1.5, 1)],
          gunners=[(-5, 2, 1), (5, 2, 1)], zone=(14, 12), coins=4),
        S(mc, "Level8", "Rush", 44, basics=[(-3, 0, 1), (-1, 0, 1), (1, 0, 1), (3, 0, 1), (0, 2, 2)],
          instant=True, delay=4.0, coins=5),
    ], [B("BlockA", -4.5, 30, 2, 2, 1.2, "block_teal"), B("BlockB", 4.5, 32, 2, 2, 1.2, "block_yellow")])
    # 15: two rocket posts behind blocks and a timed crowd that comes anyway.
    out["Level9"] = L("Level9", 70, [
        S(mc, "Level9", "Posts", 22, basics=[(-2.5, 0, 1), (0, 0, 2), (2.5, 0, 1)],
          rockets=[(-5, 5, 1), (5, 5, 1)], zone=(14, 14), coins=4),
        S(mc, "Level9", "Wave", 48, basics=[(-4, 0, 1), (-2, 1, 1), (0, 0, 2), (2, 1, 1), (4, 0, 1)],
          timed=True, delay=10.0, coins=5),
    ], [B("BlockA", -5, 24, 1.5, 1.5, 1.2, "block_pink"), B("BlockB", 5, 24, 1.5, 1.5, 1.2, "block_pink")])
    # 16: big enemies: two life-2 leaders with gunners, then a third with an escort.
    out["Level10"] = L("Level10", 72, [
        S(mc, "Level10", "Leaders", 18, basics=[(-2.5, 0, 2), (2.5, 0, 2)], gunners=[(0, 3, 1)], zone=(14, 12),
          coins=4),
        S(mc, "Level10", "Big", 46, basics=[(0, 2, 2), (-4, 0, 1), (4, 0, 1)], gunners=[(-3, 4, 1), (3, 4, 1)],
          zone=(14, 14), coins=5),
    ], [B("BlockA", 4.5, 30, 2, 3, 1.2, "block_yellow"), B("BlockB", -4.5, 36, 2, 2, 1.2, "block_teal")])
    # 18, third boss: guards with a life-2 gunner, then a life-3 enemy with two gunners and a rocket post.
    out["Boss3"] = L("Boss3", 60, [
        S(mc, "Boss3", "Guards", 14, basics=[(-3, 0, 1), (3, 0, 1), (0, 1, 2)], gunners=[(-4, 3, 1)], zone=(14, 10)),
        S(mc, "Boss3", "Boss", 36, basics=[(0, 0, 3)], gunners=[(-4, 2, 2), (4, 2, 1)], rockets=[(0, 6, 1)],
          zone=(14, 16), coins=6),
    ], [B("BlockA", -5, 26, 1.5, 1.5, 1.2, "block_pink"), B("BlockB", 5, 26, 1.5, 1.5, 1.2, "block_pink")],
        boss=True)
    # 19: a gun squad that comes at once, a timed crowd and a rocket post at the end.
    out["Level11"] = L("Level11", 76, [
        S(mc, "Level11", "Rush", 18, basics=[(-2, 0, 1), (2, 0, 1)], gunners=[(-3.5, 1, 1), (0, 2, 1), (3.5, 1, 1)],
          instant=True, delay=3.0, coins=4),
        S(mc, "Level11", "Wave", 40, basics=[(-3, 0, 1), (0, 0, 2), (3, 0, 1), (-1.5, 2, 1), (1.5, 2, 1)],
          timed=True, delay=12.0, coins=4),
        S(mc, "Level11", "Post", 60, basics=[(-2.5, 0, 1), (2.5, 0, 2)], rockets=[(0, 5, 1)], zone=(14, 12),
          coins=5),
    ], [B("BlockA", -5, 30, 2, 2, 1.2, "block_teal"), B("BlockB", 5, 52, 2, 2, 1.2, "block_yellow")])
    # 21: three mixed groups led by life-2 enemies.
    out["Level12"] = L("Level12", 74, [
        S(mc, "Level12", "Group1", 16, basics=[(-3, 0, 2), (0, 1, 1), (3, 0, 1)], gunners=[(0, 3, 1)],
          zone=(14, 12), coins=3),
        S(mc, "Level12", "Group2", 38, basics=[(-2, 0, 1), (2, 0, 2)], gunners=[(-4.5, 2, 1), (4.5, 2, 1)],
          zone=(14, 12), coins=4),
        S(mc, "Level12", "Group3", 58, basics=[(-3, 0, 1), (0, 0, 2), (3, 0, 1)], rockets=[(-4, 5, 1), (4, 5, 1)],
          zone=(14, 14), coins=5),
    ], [B("BlockA", 5, 27, 2, 2, 1.2, "block_pink"), B("BlockB", -5, 48, 2, 2, 1.2, "block_teal")])
    # 22: a chase from the start, then a timed wave of big enemies behind a gun line.
    out["Level13"] = L("Level13", 74, [
        S(mc, "Level13", "Chase", 20, basics=[(-3, 0, 1), (-1, 0, 1), (1, 0, 1), (3, 0, 1), (0, 2, 2)],
          instant=True, delay=2.0, coins=4),
        S(mc, "Level13", "Line", 46, basics=[(-2.5, 0, 2), (2.5, 0, 2)], gunners=[(-4, 3, 1), (0, 3, 2), (4, 3, 1)],
          timed=True, delay=14.0, coins=5),
    ], [B("BlockA", -4.5, 33, 2, 2, 1.2, "block_yellow"), B("BlockB", 4.5, 35, 2, 2, 1.2, "block_pink"),
        B("BlockC", 0, 30, 3, 2, 1.2, "block_teal")])
    # 24, the last boss: two big enemies with rocket posts behind them and gunners at their sides.
    out["Boss4"] = L("Boss4", 64, [
        S(mc, "Boss4", "Guards", 14, basics=[(-3, 0, 2), (3, 0, 1)], gunners=[(-4, 3, 1), (4, 3, 1)], zone=(14, 10)),
        S(mc, "Boss4", "Boss", 38, basics=[(-2.5, 0, 3), (2.5, 0, 2)], gunners=[(0, 3, 1)],
          rockets=[(-5, 6, 1), (5, 6, 1)], zone=(14, 16), coins=8),
    ], [B("BlockA", -5, 27, 1.5, 1.5, 1.2, "block_pink"), B("BlockB", 5, 27, 1.5, 1.5, 1.2, "block_pink")],
        boss=True)
    return out


# The arenas of the later generated levels: tier -> (name, basics, gunners, rockets, timed). A tier's
# kit holds its own arenas and those of the tier below.
ARENAS = {
    1: [("ArenaGuns", [(-2.5, 0, 1), (2.5, 0, 1)], [(0, 2, 1)], [], False),
        ("ArenaPost", [(-3, 0, 1), (0, 0, 1), (3, 0, 1)], [], [(0, 5, 1)], False)],
    2: [("ArenaLeader", [(-3, 0, 1), (0, 1, 2), (3, 0, 1)], [(-4.5, 3, 1)], [], False),
        ("ArenaWave", [(-4, 0, 1), (-1.3, 1, 1), (1.3, 1, 1), (4, 0, 1)], [(0, 3, 1)], [], True)],
    3: [("ArenaHeavy", [(-3, 0, 2), (3, 0, 2)], [(0, 3, 1)], [(0, 6, 1)], False),
        ("ArenaSquad", [(-2, 0, 1), (2, 0, 1)], [(-4.5, 2, 1), (0, 3, 2), (4.5, 2, 1)], [], True)],
    # Endless play only: rocket batteries, whose posts its escalation keeps more of as the levels go on.
    4: [("ArenaBattery", [(-3, 0, 1), (0, 1, 1), (3, 0, 1)], [], [(-4.5, 5, 1), (4.5, 5, 1)], False),
        ("ArenaCrossfire", [(-2, 0, 1), (2, 0, 1)], [(-4.5, 3, 1)], [(4.5, 5, 1), (0, 6, 1)], True)],
}
# The ends of the generated boss levels, one per tier: the boss guards the finish line, which shows
# once every enemy of the level is dead.
BOSS_FINISHES = {
    1: ("BossFinish", [(0, 0, 3)], [(-4, 2, 1)], []),
    2: ("BossFinishPosts", [(0, 0, 3), (-3, -1, 1), (3, -1, 1)], [], [(-5, 5, 1), (5, 5, 1)]),
    3: ("BossFinishTwin", [(-2.5, 0, 3), (2.5, 0, 2)], [(0, 3, 1)], [(-5, 6, 1), (5, 6, 1)]),
}


def _arena(mc, name, basics, gunners, rockets, timed, tags=("arena",)):
    # A two-tile arena: room to kite around the group; its zone spans the piece.
    group = armed.squad(mc, name, "Group", 18, basics=basics, gunners=gunners, rockets=rockets,
                        zone=(14, 14), timed=timed, delay=7.0, coins=4)
    return ls.section(mc, name, list(tags), ls.AFTER_FIGHT, [ls.FORWARD], length=2 * ls.TILE, extra=[
        group, ls.pillar(mc, "PillarA", -5.6, 5), ls.pillar(mc, "PillarB", 5.6, 5)])


# The guarded finish of each tier: the guards in the first tile, the line in the second (as the base
# kit's Finish), so that every level of a tier ends with a fight of that tier.
FINISH_GUARDS = {2: ("FinishGuarded", [(-2.5, 0, 1), (2.5, 0, 1)], [(0, 3, 1)], []),
                 3: ("FinishArmed", [(-2.5, 0, 1), (0, 1, 2), (2.5, 0, 1)], [(-4, 3, 1)], [(4, 4, 1)])}


def _finish(mc, name, basics, gunners, rockets):
    line = {"instance": "prefabs/FinishLine.prefab.json", "name": "FinishLine", "transform": {"position": [0, 0, 25]}}
    guards = armed.squad(mc, name, "Guards", 10, basics=basics, gunners=gunners, rockets=rockets, zone=(14, 12),
                         coins=2)
    return ls.section(mc, name, ["finish"], [], [], length=2 * ls.TILE, extra=[guards, line])


def _kit(tier, boss=False):
    """Section names for a generator of the given tier: the base kit, its arenas and the tiers below."""
    finish = FINISH_GUARDS[min(tier, 3)][0] if tier >= 2 else "Finish"
    if boss:
        finish = BOSS_FINISHES[min(tier, 3)][0]
    names = ["Start", "Corridor", "TurnLeft", "TurnRight", "Junction", "Cross", "Room", finish]
    if tier <= 1:
        names += ["Arena", "ArenaLong", "ArenaTimed"]
    for t in range(1, tier + 1):
        if t >= tier - 1:
            names += [a[0] for a in ARENAS[min(t, max(ARENAS))]]
    return list(dict.fromkeys(names))


# Generated levels of the campaign and of endless play: name, seed, MaxLevelSize, MaxAllowedOrder, tier, boss,
# and the shares of their LevelEscalation (kept basic and armed enemies, basic ones raised to life 2,
# timer scale; flow/LevelEscalation.h). The depth limit leaves room for the finish after the longest
# branch (as in level_sections.py).
GENERATED = [("Generated4", 4421, 12, 14, 2, False, (1.0, 1.0, 0.5, 1.0)),
             ("Generated5", 5003, 13, 15, 3, False, (1.0, 1.0, 0.4, 1.0)),
             ("Generated6", 6163, 14, 16, 3, False, (1.0, 1.0, 0.0, 1.0)),
             ("Generated7", 7411, 15, 16, 3, False, (1.0, 1.0, 0.0, 1.0))]
# Endless play: one template and one boss template of the fullest kit (the rocket batteries added); the spawner sets their shares
# from the level number (LevelEscalation::ForEndless), so the difficulty rises smoothly with it.
# An endless layout grows at least this many enemy groups (its finish's guards included).
MIN_GROUPS = 4
ENDLESS = [("Endless", 9022, 15, 17, 4, False, None)]
ENDLESS_BOSS = [("EndlessBoss", 9922, 16, 18, 4, True, None)]


def _generated(mc, name, seed, size, depth, tier, boss, shares, caps):
    level = ls.generated_level(mc, name, seed, size, depth, _kit(tier, boss), caps)
    comps = level["root"]["components"]
    comps[1]["isBossLevel"] = boss
    basic, armed_share, raised, timer = shares or (1.0, 1.0, 0.0, 1.0)
    comps.append({"type": "LevelEscalation", "basicShare": basic, "armedShare": armed_share,
                  "raisedShare": raised, "timerScale": timer, "minGroups": MIN_GROUPS if shares is None else 0})
    return level


def files(mc):
    out = {"levels/%s.prefab.json" % n: data for n, data in _levels(mc).items()}
    for tier, arenas in ARENAS.items():
        for a in arenas:
            out["sections/%s.prefab.json" % a[0]] = _arena(mc, *a)
    for entry in list(FINISH_GUARDS.values()) + list(BOSS_FINISHES.values()):
        out["sections/%s.prefab.json" % entry[0]] = _finish(mc, *entry)
    caps = ["WallCap", "CrateCap"]
    for entry in GENERATED + ENDLESS + ENDLESS_BOSS:
        out["levels/%s.prefab.json" % entry[0]] = _generated(mc, *entry, caps)
    return out


def _tmpl(name):
    return {"template": "levels/%s.prefab.json" % name}


def dress_scene(mc, scene):
    """The spawner's campaign and endless lists, and the boss marks of the menu's level track."""
    objects = scene["objects"]
    spawner = next(o for o in objects if o["name"] == "LevelManager")["components"][0]
    spawner["levels"] = [_tmpl(n) for n in CAMPAIGN]
    spawner["endlessLevels"] = [_tmpl(e[0]) for e in ENDLESS]
    spawner["endlessBossLevels"] = [_tmpl(e[0]) for e in ENDLESS_BOSS]
    spawner["bossInterval"] = BOSS_INTERVAL
    spawner["endlessTierLength"] = ENDLESS_TIER_LENGTH
    _mark_bosses(mc, objects)
    return scene


RED = [0.92, 0.25, 0.3, 1]


def _find(objects, path):
    names = path.split("/")
    node = next(o for o in objects if o["name"] == names[0])
    for n in names[1:]:
        node = next(c for c in node.get("children", []) if c.get("name") == n)
    return node


def _mark_bosses(mc, objects):
    track = "Canvas/MainMenu/UpperBlock/Track"
    marks = []
    for k in range(mc.TRACK):
        circle = _find(objects, "%s/Circle%d" % (track, k))
        circle.setdefault("children", []).append(mc.obj("BossMark", [
            mc.rt((0.5, 1), pivot=(0.5, 0), pos=(0, 8), size=(150, 44)),
            mc.text("BOSS", 34, RED)], active=False))
        marks.append(mc.ref("%s/Circle%d/BossMark" % (track, k)))
    upper = _find(objects, "Canvas/MainMenu/UpperBlock")
    upper["children"].append(mc.obj("BossCaption", [
        mc.rt((0.5, 0), pivot=(0.5, 0), pos=(0, 118), size=(600, 60)),
        mc.text("BOSS LEVEL", 48, RED)], active=False))
    script = next(o for o in objects if o["name"] == "MainMenuScript")["components"][0]
    script["levelManager"] = mc.ref("LevelManager", "LevelManager")
    script["bossMarks"] = marks
    script["bossCaption"] = mc.ref("Canvas/MainMenu/UpperBlock/BossCaption")
