#!/usr/bin/python3
"""Checks the schema `boomblade schema` writes against the shipped content.

Usage: check_schema.py BOOMBLADE CONTENT_DIR OUT_FILE

Writes the schema to OUT_FILE, checks that it is a valid draft 2020-12 schema, then validates every
*.json file under CONTENT_DIR against the definition of its kind (by file name) and against the
whole schema, and makes sure a few broken files are refused. Uses only Debian's python3-jsonschema.
"""
import json
import pathlib
import re
import subprocess
import sys

from jsonschema import Draft202012Validator

# Files that are broken in one way each; the schema must refuse every one.
BROKEN = [
    ("asset.Material", {"colour": [1, 0, 0, 1]}),
    ("asset.Material", {"blend": "glowing"}),
    ("asset.ParticlePreset", {"bursts": [{"time": 0, "count": 1.5}]}),
    ("asset.AnimationClip", {"length": 1, "curves": [{"property": "alpha", "keys": [[0, "high"]]}]}),
    ("asset.AnimationClip", {"curves": []}),
    ("asset.AnimatorController", {"layers": [{"states": [{"name": "A", "speedd": 1}]}]}),
    ("scene", {"objects": [{"name": "A", "components": [{"type": "NoSuchComponent"}]}]}),
    ("scene", {"objects": [{"name": "A", "colour": 1}]}),
    ("scene", {"objects": [{"components": [{"type": "Camera", "fieldOfVieww": 60}]}]}),
    ("template", {"root": {"instance": "prefabs/Coin.prefab.json",
                           "overrides": [{"components": {"Camera": {"depthh": 1}}}]}}),
    ("sceneList", {"scenes": [{"buildIndex": 0, "name": "Game"}]}),
]


def main():
    boomblade, content, out = sys.argv[1], pathlib.Path(sys.argv[2]), sys.argv[3]
    subprocess.run([boomblade, "schema", out], check=True)
    with open(out, encoding="utf-8") as f:
        schema = json.load(f)
    Draft202012Validator.check_schema(schema)
    defs = schema["$defs"]

    def validator(name):
        return Draft202012Validator({"$ref": "#/$defs/" + name, "$defs": defs})

    suffixes = {}
    for name, d in defs.items():
        m = re.search(r"\(\*(\.[\w.]+)\)$", d.get("title", "")) if name.startswith("asset.") else None
        if m:
            suffixes[m.group(1)] = name
    whole = Draft202012Validator(schema)
    problems = []
    checked = 0
    for path in sorted(content.rglob("*.json")):
        rel = path.relative_to(content).as_posix()
        name = next((d for s, d in suffixes.items() if rel.endswith(s)), None)
        if name is None:
            name = {"scenes.json": "sceneList"}.get(path.name)
        if name is None:
            with open(path, encoding="utf-8") as f:
                doc = json.load(f)
            name = "scene" if "objects" in doc else "template" if "root" in doc else None
        if name is None:
            problems.append(f"{rel}: no kind of content file matches it")
            continue
        with open(path, encoding="utf-8") as f:
            doc = json.load(f)
        checked += 1
        for e in sorted(validator(name).iter_errors(doc), key=lambda e: list(e.absolute_path)):
            pointer = "".join("/" + str(p) for p in e.absolute_path)
            problems.append(f"{rel}: {pointer}: {e.message[:200]}")
        if not whole.is_valid(doc):
            problems.append(f"{rel}: refused by the whole schema")
    for name, doc in BROKEN:
        if validator(name).is_valid(doc):
            problems.append(f"the schema of {name} accepts a broken file: {json.dumps(doc)}")
    for p in problems:
        print(p, file=sys.stderr)
    print(f"schema: {checked} content files checked, {len(BROKEN)} broken files refused, "
          f"{len(problems)} problems")
    return 1 if problems or checked == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
