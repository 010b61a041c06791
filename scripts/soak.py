#!/usr/bin/python3
"""Plays many seeded levels with the varied bot (`--autoplay random`), in parallel, each on a fresh
data folder starting at a chosen stored level, and checks after each run:
  - the run exits 0 and its standard error holds no sanitizer report;
  - kills <= enemies; the result is exactly one of won/lost/none, with exactly one finish event
    (the bus event and one Complete or Fail report) when it is not none;
  - the stored level went up by one on a win only; the stored coins are the coins at the start plus
    the coins the run collected (a play cut off unfinished keeps its coins too).
Prints the figures (runs, wins, losses, distinct traces, invariant breaks); exit 1 on any break.

    scripts/soak.py [--runs N] [--jobs J] [--seconds S] [--levels 0-9] [--boomblade build/app/boomblade]
"""
import argparse, hashlib, json, os, subprocess, sys, tempfile, time
from concurrent.futures import ThreadPoolExecutor

SANITIZER_MARKS = ("runtime error:", "AddressSanitizer", "LeakSanitizer", "UndefinedBehaviorSanitizer")


def one(boomblade, root, seconds, seed, level, dt):
    data = os.path.join(root, "d%d" % seed)
    os.makedirs(data)
    start_coins = seed % 50
    with open(os.path.join(data, "prefs.json"), "w") as f:
        json.dump({"LevelTemporary": level, "CoinsTemporary": start_coins, "GameAlreadyLaunched": 1}, f)
    trace = os.path.join(root, "t%d.jsonl" % seed)
    cmd = [boomblade, "--headless", "--seconds", str(seconds), "--dt", dt, "--autoplay", "random", "--seed",
           str(seed), "--data-dir", data, "--trace", trace, "--watch", "Player"]
    p = subprocess.run(cmd, capture_output=True, text=True, env=dict(os.environ, SDL_VIDEODRIVER="offscreen"))
    breaks = []
    if p.returncode != 0:
        breaks.append("exit %d" % p.returncode)
    if any(m in p.stderr for m in SANITIZER_MARKS):
        breaks.append("sanitizer report")
    try:
        summary = json.loads(p.stdout.strip().splitlines()[-1])
    except (ValueError, IndexError):
        return {"seed": seed, "breaks": breaks + ["no summary"], "trace": "", "result": "?"}
    text = open(trace, encoding="utf-8").read() if os.path.exists(trace) else ""
    finished = text.count('"GameFinishedEvent"')
    reports = text.count('"Complete"') + text.count('"Fail"')
    result = summary.get("result")
    if summary["kills"] > summary["enemies"]:
        breaks.append("kills %d > enemies %d" % (summary["kills"], summary["enemies"]))
    if result not in ("won", "lost", "none"):
        breaks.append("result %r" % result)
    if result != "none" and (finished != 1 or reports != 1):
        breaks.append("%d finish events, %d result reports" % (finished, reports))
    if result == "none" and (finished or reports):
        breaks.append("a finish without a result")
    prefs = json.load(open(os.path.join(data, "prefs.json")))
    want_level = level + (1 if result == "won" else 0)
    if prefs.get("LevelTemporary") != want_level:
        breaks.append("stored level %s, expected %d" % (prefs.get("LevelTemporary"), want_level))
    # Every coin collected is stored: at the end of the play, or at the quit of one cut off unfinished.
    won_coins = summary["coinsWon"]
    if prefs.get("CoinsTemporary", 0) != start_coins + won_coins:
        breaks.append("stored coins %s, expected %d + %d" % (prefs.get("CoinsTemporary"), start_coins, won_coins))
    # The player's path identifies the play (other lines carry the wall clock's moments).
    path = "".join(l for l in text.splitlines(True) if '"event":"watch"' in l)
    digest = hashlib.sha1(path.encode()).hexdigest()
    subprocess.run(["rm", "-rf", data, trace])
    return {"seed": seed, "breaks": breaks, "trace": digest, "result": result,
            "lostAllKilled": result == "lost" and summary["kills"] == summary["enemies"] > 0}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--runs", type=int, default=40)
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--seconds", type=float, default=60)
    ap.add_argument("--dt", default="0.05")
    ap.add_argument("--levels", default="0-9", help="stored levels to start from, a range")
    ap.add_argument("--first-seed", type=int, default=1)
    ap.add_argument("--boomblade", default="build/app/boomblade")
    a = ap.parse_args()
    lo, hi = (int(x) for x in a.levels.split("-"))
    root = tempfile.mkdtemp(prefix="boom-soak-")
    start = time.time()
    with ThreadPoolExecutor(a.jobs) as pool:
        seeds = range(a.first_seed, a.first_seed + a.runs)
        results = list(pool.map(lambda s: one(a.boomblade, root, a.seconds, s, lo + s % (hi - lo + 1), a.dt), seeds))
    subprocess.run(["rm", "-rf", root])
    broken = [r for r in results if r["breaks"]]
    for r in broken[:20]:
        print("seed %d: %s" % (r["seed"], "; ".join(r["breaks"])))
    suspicious = [r["seed"] for r in results if r.get("lostAllKilled")]
    if suspicious:
        print("lost with every enemy dead, seeds:", " ".join(map(str, suspicious[:20])))
    figures = {
        "runs": len(results),
        "won": sum(r["result"] == "won" for r in results),
        "lost": sum(r["result"] == "lost" for r in results),
        "none": sum(r["result"] == "none" for r in results),
        # A loss with every enemy dead is a loss on the way to the finish line: worth a look.
        "lostWithEveryEnemyDead": sum(r.get("lostAllKilled", False) for r in results),
        "distinctTraces": len({r["trace"] for r in results}),
        "invariantBreaks": len(broken),
        "seconds": round(time.time() - start, 1),
    }
    print("soak:", json.dumps(figures))
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main())
