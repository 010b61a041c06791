#!/usr/bin/python3
"""Kills headless bot runs with SIGKILL at random moments, over and over, on one data folder, and
checks after each that nothing was lost: the stored preferences parse (never torn), every level the
analytics journal reports as Complete is in the stored level, and no temporary file of a save
outlives the next start.

    scripts/kill-loop.py [--runs N] [--jobs J] [--boomblade build/app/boomblade]

Each of the J folders gets N/J runs, one after another; a run is killed at a random moment within
the time a level takes, or ends by itself. Prints the figures; exit 1 when any check failed.
"""
import argparse, glob, json, os, random, re, signal, subprocess, sys, tempfile, time
from concurrent.futures import ThreadPoolExecutor


def stored(folder):
    path = os.path.join(folder, "prefs.json")
    if not os.path.exists(path):
        return {}
    with open(path, encoding="utf-8") as f:
        return json.load(f)  # a torn file raises


def completed_levels(folder):
    done = set()
    path = os.path.join(folder, "varnel", "journal.jsonl")
    if os.path.exists(path):
        for line in open(path, encoding="utf-8", errors="replace"):
            try:
                r = json.loads(line)
            except ValueError:
                continue  # the journal drops a torn last line itself
            if r.get("kind") == "progression" and r.get("status") == "Complete":
                done.add(int(re.sub(r"\D", "", r["name"]) or 0))
    return done


def folder_loop(boomblade, folder, runs, rng, figures):
    for i in range(runs):
        seed = rng.randrange(1, 1 << 32)
        cmd = [boomblade, "--headless", "--seconds", "60", "--autoplay", "random", "--seed", str(seed),
               "--data-dir", folder]
        p = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                             env=dict(os.environ, SDL_VIDEODRIVER="offscreen"))
        try:
            p.wait(timeout=rng.uniform(0.02, 1.0))
            figures["ended"] += 1
        except subprocess.TimeoutExpired:
            p.send_signal(signal.SIGKILL)
            p.wait()
            figures["killed"] += 1
        try:
            prefs = stored(folder)
        except ValueError:
            figures["torn"] += 1
            continue
        level = prefs.get("LevelTemporary", 0)
        lost = [k for k in completed_levels(folder) if k + 1 > level]
        figures["lostWins"] += len(lost)
        figures["levelReached"] = max(figures["levelReached"], level)
        figures["tmpSeen"] += len(glob.glob(os.path.join(folder, "prefs.json.tmp-*")))
    # One clean start removes what the killed saves left.
    subprocess.run([boomblade, "--headless", "--frames", "1", "--data-dir", folder],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    figures["tmpLeft"] += len(glob.glob(os.path.join(folder, "prefs.json.tmp-*")))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--runs", type=int, default=300)
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--boomblade", default="build/app/boomblade")
    ap.add_argument("--seed", type=int, default=1)
    a = ap.parse_args()
    root = tempfile.mkdtemp(prefix="boom-kill-")
    per = [{"killed": 0, "ended": 0, "torn": 0, "lostWins": 0, "levelReached": 0, "tmpSeen": 0, "tmpLeft": 0}
           for _ in range(a.jobs)]
    start = time.time()
    with ThreadPoolExecutor(a.jobs) as pool:
        for j in range(a.jobs):
            folder = os.path.join(root, str(j))
            pool.submit(folder_loop, a.boomblade, folder, a.runs // a.jobs, random.Random(a.seed * 1000 + j), per[j])
    total = {k: sum(f[k] for f in per) for k in per[0] if k != "levelReached"}
    total["levelReached"] = [f["levelReached"] for f in per]
    total["seconds"] = round(time.time() - start, 1)
    print("kill-loop:", json.dumps(total))
    subprocess.run(["rm", "-rf", root])
    return 0 if total["torn"] == 0 and total["lostWins"] == 0 and total["tmpLeft"] == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
