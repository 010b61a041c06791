#!/usr/bin/env python3
"""Checks that the committed content is what the generator scripts make.

Run from anywhere: python3 content/tools/check_content.py
Runs every generator (make_textures.py, make_content.py) with --out=TMP/content, a temporary
stand-in for the content folder, and compares each file they write under TMP with the committed
file at the same place in the repository (the desktop icon lands in TMP/packaging/icons). Exits 1,
naming every file that differs or is missing, when the committed files have drifted from the
scripts: after a hand edit of a generated file, or a script change whose output was not committed.
PNG files are compared by their image data, not their compressed bytes, so that another zlib cannot
fail the check. It fails too when a script writes into the repository despite --out, and when a
pool tag of gamecore/GameConstants.json has no pooled template of that name in the game scene.
"""
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

TOOLS = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.normpath(os.path.join(TOOLS, "..", ".."))
GENERATORS = ["make_textures.py", "make_content.py"]
# Folders the scripts write into when run without --out; the check must leave them untouched.
WATCHED = ["content", "packaging"]


def png_image(data):
    """The header and the decompressed pixel rows of a PNG, or None when it is not one."""
    if not data.startswith(b"\x89PNG\r\n\x1a\n"):
        return None
    header, idat, at = b"", b"", 8
    while at + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = body
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    try:
        return header, zlib.decompress(idat)
    except zlib.error:
        return None


def same(made, committed):
    with open(made, "rb") as f:
        a = f.read()
    with open(committed, "rb") as f:
        b = f.read()
    if a == b:
        return True
    if made.endswith(".png"):
        image = png_image(a)
        return image is not None and image == png_image(b)
    return False


def pooled_templates(node, found):
    """The templates listed by every Pool and UIPool under node (an object, a list or a value)."""
    if isinstance(node, dict):
        if node.get("type") in ("Pool", "UIPool"):
            for item in node.get("itemsToPool", []):
                template = (item.get("objectToPool") or {}).get("template")
                if template:
                    found.append(template)
        for value in node.values():
            pooled_templates(value, found)
    elif isinstance(node, list):
        for value in node:
            pooled_templates(value, found)
    return found


def pool_tag_problems():
    """Each pool tag the code requests must be the root name of a template the game scene pools."""
    sys.path.insert(0, TOOLS)
    import game_constants
    scene = os.path.join(REPO, "content", "scenes", "Game.scene.json")
    with open(scene) as f:
        templates = pooled_templates(json.load(f), [])
    names = set()
    for template in templates:
        with open(os.path.join(REPO, "content", template)) as f:
            names.add(json.load(f)["root"].get("name"))
    return ["content/scenes/Game.scene.json: no pool holds a template named %r (a pool tag of %s)"
            % (tag, os.path.relpath(game_constants.TABLE, REPO))
            for tag in game_constants.POOL_TAGS if tag not in names]


def stamps():
    """Every watched file's modification time, to tell whether anything wrote into the repository."""
    out = {}
    for top in WATCHED:
        for folder, _, files in os.walk(os.path.join(REPO, top)):
            for name in files:
                path = os.path.join(folder, name)
                out[path] = os.stat(path).st_mtime_ns
    return out


def main():
    before = stamps()
    out = tempfile.mkdtemp(prefix="boomblade-content-")
    problems = []
    try:
        for script in GENERATORS:
            run = subprocess.run([sys.executable, os.path.join(TOOLS, script),
                                  "--out=" + os.path.join(out, "content")],
                                 capture_output=True, text=True)
            if run.returncode != 0:
                problems.append("content/tools/%s: failed (exit %d): %s" % (script, run.returncode,
                                                                              run.stderr.strip()))
        made = 0
        for folder, _, files in os.walk(out):
            for name in files:
                rel = os.path.relpath(os.path.join(folder, name), out)
                made += 1
                committed = os.path.join(REPO, rel)
                if not os.path.exists(committed):
                    problems.append("%s: made by the scripts but not committed" % rel)
                elif not same(os.path.join(out, rel), committed):
                    problems.append("%s: differs from what the scripts make" % rel)
        if made == 0:
            problems.append("content/tools: the scripts wrote nothing into %s" % out)
    finally:
        shutil.rmtree(out, ignore_errors=True)
    problems += pool_tag_problems()
    for path, stamp in stamps().items():
        if before.get(path) != stamp:
            problems.append("%s: written by a script despite --out" % os.path.relpath(path, REPO))
    for p in problems:
        print(p, file=sys.stderr)
    if problems:
        print("Edit the scripts under content/tools (and the table) rather than their output, run "
              "them (see content/README.md) and commit what they write.", file=sys.stderr)
        return 1
    print("content: %d generated files match the scripts" % made)
    return 0


if __name__ == "__main__":
    sys.exit(main())
