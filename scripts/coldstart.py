#!/usr/bin/env python3
"""Cold start of one or more builds of the game, paired: the builds take turns, round after round, so
that the machine's load falls on each alike. Prints the median (and min-max) of every start-up
milestone the program reports (engine/core/StartTimes.h), in ms since the program was run.

    scripts/coldstart.py [--rounds N] [--kind headless|rendered|window] BINARY [BINARY...]

headless: `--headless --frames 1`; rendered: the same drawn offscreen with a screenshot of frame 1;
window: the game in a window on $DISPLAY, stopped once its first frame is presented (run it under
Xvfb with a window manager, or the window never has focus and never draws). Every run has a fresh
data folder (a first start for the preferences and analytics) unless --keep-data is given, which
gives each build one folder for all its runs (the starts after the first).
A build without the milestones (older builds) is timed whole, from exec to exit ("exit").
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def run_once(binary, kind, data_dir, shot):
    env = dict(os.environ)
    if kind == "window":
        args = [binary, "--data-dir", data_dir]
    else:
        args = [binary, "--headless", "--frames", "1", "--data-dir", data_dir]
        if kind == "rendered":
            args += ["--screenshot", "1:" + shot]
            env["SDL_VIDEODRIVER"] = "offscreen"
    started = time.time_ns()
    env["BOOM_START_TIMES"] = str(started)
    proc = subprocess.Popen(args, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    marks = {}
    for line in proc.stderr:
        parts = line.split()
        if len(parts) >= 3 and parts[0] == "start:":
            marks[" ".join(parts[1:-1])] = float(parts[-1])
            if kind == "window" and parts[1] == "presented":
                proc.terminate()
    proc.wait()
    marks["exit"] = (time.time_ns() - started) / 1e6
    if kind == "window" and "presented" not in marks:
        sys.exit(f"{binary}: the window never presented a frame (no window manager, or no display?)")
    return marks


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--rounds", type=int, default=10)
    parser.add_argument("--kind", choices=["headless", "rendered", "window"], default="rendered")
    parser.add_argument("--keep-data", action="store_true")
    parser.add_argument("binaries", nargs="+")
    o = parser.parse_args()
    work = tempfile.mkdtemp(prefix="boomblade-coldstart-")
    try:
        results = {b: [] for b in o.binaries}
        for r in range(o.rounds):
            for i, b in enumerate(o.binaries):
                data = os.path.join(work, f"data{i}" if o.keep_data else f"data{i}-{r}")
                os.makedirs(data, exist_ok=True)
                results[b].append(run_once(b, o.kind, data, os.path.join(work, "shot.png")))
        for b in o.binaries:
            runs = results[b]
            names = sorted({k for m in runs for k in m}, key=lambda k: statistics.median(
                m[k] for m in runs if k in m))
            print(f"{b} ({o.kind}, {o.rounds} rounds): median ms (min-max)")
            for k in names:
                values = [m[k] for m in runs if k in m]
                print(f"  {k:14} {statistics.median(values):7.1f}  ({min(values):.0f}-{max(values):.0f})")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
