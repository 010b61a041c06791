// boomblade: the game in a window, the content validator, and the headless runner (docs/cli.md).
#include <iostream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameScenes.h"
#include "app/HeadlessRunner.h"
#include "app/Validator.h"
#include "app/Version.h"
// The window runner needs the renderer (app/CMakeLists.txt defines BOOM_HAS_ENGINE_RENDER).
#if defined(BOOM_HAS_ENGINE_RENDER) && __has_include("app/WindowRunner.h")
#include "app/WindowRunner.h"
#define BOOM_HAS_WINDOW 1
#endif

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const std::optional<Command> command = CommandLine::Parse(args, error);
    if (!command) {
        std::cerr << "boomblade: " << error << "\n" << CommandLine::Usage();
        return 2;
    }
    switch (command->kind) {
        case Command::Kind::Help:
            std::cout << CommandLine::Usage();
            return 0;
        case Command::Kind::Version:
            std::cout << Version::Line() << "\n";
            return 0;
        case Command::Kind::Validate:
            return Validator::Run(command->validatePaths, GameScenes::DefaultContentRoot(), std::cout,
                                  std::cerr);
        case Command::Kind::Headless:
            return HeadlessRunner::Run(command->headless, GameScenes::DefaultContentRoot(), std::cout,
                                       std::cerr);
        case Command::Kind::Window:
            break;
    }
#ifdef BOOM_HAS_WINDOW
    return RunWindow(WindowOptions{});
#else
    std::cerr << "boomblade: the window is not available yet; run with --headless (see --help)\n";
    return 1;
#endif
}
