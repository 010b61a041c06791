#!/usr/bin/env python3
"""Checks that the committed content is what the generator scripts make.

Run from anywhere: python3 content/tools/check_content.py [--content=DIR]
Runs every generator (make_textures.py, make_content.py) with --out= into a temporary folder and
compares each file they write with the committed one under the content folder (default: the one
beside this script). Exits 1, naming every file that differs or is missing, when the content has
drifted from the scripts: after a hand edit of a generated file, or a script change whose output
was not committed. PNG files are compared by their image data, not their compressed bytes, so that
another zlib cannot fail the check. The committed folder is never written to.
"""
import hashlib
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

TOOLS = os.path.dirname(os.path.abspath(__file__))
GENERATORS = ["make_textures.py", "make_content.py"]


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


def tree_digest(root):
    h = hashlib.sha256()
    for folder, dirs, files in sorted(os.walk(root)):
        dirs.sort()
        for name in sorted(files):
            path = os.path.join(folder, name)
            h.update(os.path.relpath(path, root).encode())
            with open(path, "rb") as f:
                h.update(hashlib.sha256(f.read()).digest())
    return h.hexdigest()


def main(argv):
    content = os.path.normpath(os.path.join(TOOLS, ".."))
    for a in argv:
        if a.startswith("--content="):
            content = os.path.abspath(a[len("--content="):])
    before = tree_digest(content)
    out = tempfile.mkdtemp(prefix="boomblade-content-")
    problems = []
    try:
        for script in GENERATORS:
            run = subprocess.run([sys.executable, os.path.join(TOOLS, script), "--out=" + out],
                                 capture_output=True, text=True)
            if run.returncode != 0:
                problems.append("content/tools/%s: failed (exit %d): %s" % (script, run.returncode,
                                                                              run.stderr.strip()))
        made = 0
        for folder, _, files in os.walk(out):
            for name in files:
                rel = os.path.relpath(os.path.join(folder, name), out)
                made += 1
                committed = os.path.join(content, rel)
                if not os.path.exists(committed):
                    problems.append("content/%s: made by the scripts but not committed" % rel)
                elif not same(os.path.join(out, rel), committed):
                    problems.append("content/%s: differs from what the scripts make" % rel)
        if made == 0:
            problems.append("content/tools: the scripts wrote nothing into %s" % out)
    finally:
        shutil.rmtree(out, ignore_errors=True)
    if tree_digest(content) != before:
        problems.append("content/: a script wrote into the committed folder despite --out")
    for p in problems:
        print(p, file=sys.stderr)
    if problems:
        print("Edit the scripts under content/tools rather than their output, run them (see "
              "content/README.md) and commit what they write.", file=sys.stderr)
        return 1
    print("content: %d generated files match the scripts" % made)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
