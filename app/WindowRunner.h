#pragma once
// Playing in a window (`boomblade` with no command).
//   RunWindow(options, dataDir): the whole app: registers every module, loads the content's scene list, opens
//     the portrait window with the renderer (and the user interface on top), and plays the game scene
//     until the window closes. With no display it prints that and points at --headless (exit 1).
//   RunWindow(engine, options): only the loop, over an engine the caller prepared (engine/render/
//     WindowLoop.h describes the order of one iteration).
#include <string>

#include "engine/render/WindowLoop.h"

class Engine;

// dataDir: stored preferences and reports; empty for PlayerPrefs::DefaultDataDir().
int RunWindow(const WindowOptions& options, const std::string& dataDir = "");
int RunWindow(Engine& engine, const WindowOptions& options);
