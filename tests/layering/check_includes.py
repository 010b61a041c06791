#!/usr/bin/env python3
"""Checks every #include of the engine and the game against the layering rules:

  1. The engine (engine/) includes no game code: nothing of the repository outside engine/.
  2. A module includes only the modules it depends on. The modules and their dependencies are read
     from the boom_module(...) calls of their CMakeLists.txt, so the order of the engine's modules
     (core at the bottom) is the one the build links; a lower module including a higher one fails.
  3. The libraries behind the platform stay in the engine: an engine module includes SDL, OpenGL
     (epoxy, GL), Bullet or Recast/Detour only when its own CMakeLists.txt links that library, and
     game code never includes them.

Game code is every top-level folder with C++ files other than engine/ and the folders that put the
program together or measure it (app/, tests/, bench/, fuzz/), so a new game folder is covered as
soon as it exists. Prints one line per violation, "file:line: #include ...: why", and exits 1 when
there is any. Usage: check_includes.py [REPOSITORY_ROOT]
"""
import os
import re
import sys

ASSEMBLY_FOLDERS = {"app", "tests", "bench", "fuzz", "build", "cmake", "scripts", "content", "docs",
                    "packaging"}
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")

# Library headers the rules confine: the CMake targets that give them, and how their names look.
LIBRARIES = [
    ("SDL", {"SDL2::SDL2"}, re.compile(r"^(SDL2/|SDL[_.])")),
    ("OpenGL", {"PkgConfig::EPOXY"}, re.compile(r"^(epoxy/|GL/|GLES\d*/|EGL/|KHR/)")),
    ("Bullet", {"PkgConfig::BULLET"},
     re.compile(r"^(bt\w*\.h$|BulletCollision/|BulletDynamics/|LinearMath/|BulletSoftBody/)")),
    ("Recast/Detour", {"Recast::Recast", "Recast::Detour"},
     re.compile(r"^(Recast|Detour|DebugUtils|DebugDraw)\w*\.h$|^(recastnavigation|DetourTileCache)/")),
]

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
MODULE = re.compile(r"boom_module\s*\(\s*([A-Za-z0-9_]+)([^)]*)\)", re.S)


class Module:
    def __init__(self, name, folder, deps):
        self.name = name
        self.folder = folder  # relative to the root, "/"-separated
        self.deps = deps      # direct dependencies (DEPS and PRIVATE_DEPS), targets as written


def read_modules(root):
    """Every boom_module of the tree, by folder."""
    modules = {}
    for folder, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if not d.startswith(".") and not d.startswith("build"))
        if "CMakeLists.txt" not in files:
            continue
        with open(os.path.join(folder, "CMakeLists.txt"), encoding="utf-8") as f:
            text = re.sub(r"#[^\n]*", "", f.read())
        for match in MODULE.finditer(text):
            words = match.group(2).split()
            deps = {w for w in words if w not in ("DEPS", "PRIVATE_DEPS")}
            rel = os.path.relpath(folder, root).replace(os.sep, "/")
            modules[rel] = Module(match.group(1), rel, deps)
    return modules


def closure(modules_by_name, name):
    """The modules a module depends on, directly or through others (itself included)."""
    seen, todo = set(), [name]
    while todo:
        current = todo.pop()
        if current in seen or current not in modules_by_name:
            continue
        seen.add(current)
        todo.extend(modules_by_name[current].deps)
    return seen


def module_of(modules, rel_path):
    """The module whose folder holds a file (the nearest one up), or None."""
    folder = os.path.dirname(rel_path)
    while True:
        if folder in modules:
            return modules[folder]
        if not folder:
            return None
        folder = os.path.dirname(folder)


def top_folder(rel_path):
    return rel_path.split("/", 1)[0]


def checked_files(root):
    for entry in sorted(os.listdir(root)):
        if entry.startswith(".") or entry in ASSEMBLY_FOLDERS or entry.startswith("build"):
            continue
        top = os.path.join(root, entry)
        if not os.path.isdir(top):
            continue
        for folder, dirs, files in os.walk(top):
            dirs.sort()
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


def resolve(root, including, written):
    """The repository file a quoted include names (relative to the includer, else to the root)."""
    for base in (os.path.dirname(including), ""):
        candidate = os.path.normpath(os.path.join(base, written)).replace(os.sep, "/")
        if os.path.isfile(os.path.join(root, candidate)):
            return candidate
    first = written.split("/", 1)[0]
    if "/" in written and os.path.isdir(os.path.join(root, first)):
        return written  # a repository path to a file that does not exist: judged by its folder
    return None


def check_file(root, rel, modules, by_name):
    problems = []
    in_engine = top_folder(rel) == "engine"
    own = module_of(modules, rel)
    with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
        lines = f.readlines()
    for number, line in enumerate(lines, 1):
        match = INCLUDE.match(line)
        if not match:
            continue
        quoted, written = match.group(1) == '"', match.group(2)
        closing = '"' if quoted else ">"
        where = f"{rel}:{number}: #include {match.group(1)}{written}{closing}: "
        target = resolve(root, rel, written) if quoted else None
        if target:
            problems.extend(where + why for why in check_repository_include(rel, target, in_engine, own,
                                                                             modules, by_name))
            continue
        for library, targets, pattern in LIBRARIES:
            if not pattern.search(written):
                continue
            if not in_engine:
                problems.append(where + f"game code does not use {library}; the engine wraps it")
            elif own is None or not (own.deps & targets):
                name = own.name if own else top_folder(rel)
                problems.append(where + f"{name} does not link {library} ({' or '.join(sorted(targets))})")
    return problems


def check_repository_include(rel, target, in_engine, own, modules, by_name):
    if in_engine and top_folder(target) != "engine":
        return [f"the engine includes no game code ({top_folder(target)}/)"]
    other = module_of(modules, target)
    if own is None or other is None or other is own:
        return []
    if other.name not in closure(by_name, own.name):
        return [f"{own.name} does not depend on {other.name} ({own.folder}/CMakeLists.txt)"]
    return []


def check(root):
    modules = read_modules(root)
    by_name = {m.name: m for m in modules.values()}
    problems = []
    for rel in checked_files(root):
        problems.extend(check_file(root, rel, modules, by_name))
    return problems


def main(argv):
    root = os.path.abspath(argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
    problems = check(root)
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} include(s) break the layering rules", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
