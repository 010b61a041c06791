#!/usr/bin/env python3
"""The include checker on small trees: a clean tree passes, and each planted include that breaks a
rule is reported with its file, line and reason (and nothing else is)."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_includes  # noqa: E402

# A tree like the game's: two engine modules (render above core, render linking epoxy), a platform
# module linking SDL, and two game folders, the upper one depending on the lower one.
CLEAN_TREE = {
    "engine/core/CMakeLists.txt": "boom_module(engine_core DEPS engine_math)\n",
    "engine/core/Object.h": "#pragma once\n#include <vector>\n",
    "engine/core/Object.cpp": '#include "engine/core/Object.h"\n#include "Object.h"\n',
    "engine/platform/CMakeLists.txt": "boom_module(engine_platform DEPS engine_core\n  PRIVATE_DEPS SDL2::SDL2)\n",
    "engine/platform/Window.cpp": '#include <SDL.h>\n#include "engine/core/Object.h"\n',
    "engine/render/CMakeLists.txt": "# the renderer\nboom_module(engine_render DEPS engine_platform PRIVATE_DEPS PkgConfig::EPOXY)\n",
    "engine/render/Mesh.cpp": '#include <epoxy/gl.h>\n#include "engine/core/Object.h"\n',
    "gamecore/CMakeLists.txt": "boom_module(game_core DEPS engine_core)\n",
    "gamecore/Bus.h": '#pragma once\n#include "engine/core/Object.h"\n#include "gamecore/GameConstants.h"\n',
    "flow/CMakeLists.txt": "boom_module(game_flow DEPS engine_render game_core)\n",
    "flow/Menu.cpp": '#include "gamecore/Bus.h"\n#include "engine/render/Mesh.h"\n',
    # Folders that put everything together may include anything.
    "app/main.cpp": '#include <SDL.h>\n#include "flow/Menu.h"\n',
    "tests/flow/MenuTest.cpp": '#include <epoxy/gl.h>\n',
}

# (file, line to add, expected reason); each is planted alone into the clean tree.
PLANTED = [
    ("engine/core/Object.cpp", '#include "flow/Menu.h"', "the engine includes no game code (flow/)"),
    ("engine/render/Mesh.cpp", '#include "gamecore/Bus.h"', "the engine includes no game code (gamecore/)"),
    ("engine/core/Object.h", '#include "engine/render/Mesh.h"',
     "engine_core does not depend on engine_render (engine/core/CMakeLists.txt)"),
    ("engine/platform/Window.cpp", '#include "engine/render/Mesh.h"',
     "engine_platform does not depend on engine_render (engine/platform/CMakeLists.txt)"),
    ("engine/render/Mesh.cpp", "#include <SDL.h>", "engine_render does not link SDL (SDL2::SDL2)"),
    ("engine/platform/Window.cpp", "#include <GL/gl.h>", "engine_platform does not link OpenGL (PkgConfig::EPOXY)"),
    ("engine/core/Object.cpp", "#include <btBulletDynamicsCommon.h>",
     "engine_core does not link Bullet (PkgConfig::BULLET)"),
    ("flow/Menu.cpp", "#include <SDL2/SDL_events.h>", "game code does not use SDL; the engine wraps it"),
    ("flow/Menu.cpp", "#include <epoxy/gl.h>", "game code does not use OpenGL; the engine wraps it"),
    ("gamecore/Bus.h", "#include <DetourNavMeshQuery.h>", "game code does not use Recast/Detour; the engine wraps it"),
    ("gamecore/Bus.h", "#include <LinearMath/btVector3.h>", "game code does not use Bullet; the engine wraps it"),
    ("gamecore/Bus.h", '#include "flow/Menu.h"', "game_core does not depend on game_flow (gamecore/CMakeLists.txt)"),
    # A game folder nobody has told the checker about is game code from its first file.
    ("presentation/Dressing.cpp", "#include <SDL.h>", "game code does not use SDL; the engine wraps it"),
]


def write_tree(root, files):
    for rel, text in files.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)


class CheckIncludesTest(unittest.TestCase):
    def test_the_clean_tree_passes(self):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, CLEAN_TREE)
            self.assertEqual(check_includes.check(root), [])
            self.assertEqual(check_includes.main(["check_includes.py", root]), 0)

    def test_each_planted_include_is_reported_with_its_place_and_reason(self):
        for rel, line, reason in PLANTED:
            with self.subTest(file=rel, include=line), tempfile.TemporaryDirectory() as root:
                write_tree(root, CLEAN_TREE)
                path = os.path.join(root, rel)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "a", encoding="utf-8") as f:
                    f.write(line + "\n")
                with open(path, encoding="utf-8") as f:
                    number = len(f.read().splitlines())
                self.assertEqual(check_includes.check(root), [f"{rel}:{number}: {line}: {reason}"])
                with open(os.devnull, "w") as quiet:
                    saved, sys.stdout, sys.stderr = (sys.stdout, sys.stderr), quiet, quiet
                    try:
                        self.assertEqual(check_includes.main(["check_includes.py", root]), 1)
                    finally:
                        sys.stdout, sys.stderr = saved


if __name__ == "__main__":
    unittest.main()
