// boomblade: the game in a window, the content validator and schema, and the headless runner (docs/cli.md).
// This program counts its heap allocations for --profile (app/HeapCounter.h).
#define BOOM_COUNT_ALLOCATIONS

#include <iostream>
#include <string>
#include <vector>

#include "app/BalanceTool.h"
#include "app/CommandLine.h"
#include "app/GameScenes.h"
#include "app/HeadlessRunner.h"
#include "app/HeapCounter.h"
#include "app/LevelgenTool.h"
#include "app/SchemaCommand.h"
#include "app/Validator.h"
#include "app/Version.h"
#include "app/WindowRunner.h"
#include "engine/core/StartTimes.h"

// Turns the arguments into one command and hands back its result as the exit code: 0 for help and
// version, 2 for a command line that does not parse, otherwise whatever the chosen tool returns.
// Only Window leaves the switch by break and goes on to RunWindow at the end.
int main(int argc, char** argv) {
    StartTimes::Mark("main");
    // Drops argv[0], so `boomblade balance x` gives {"balance", "x"} and args[0] is the first real
    // argument.
    const std::vector<std::string> args(argv + 1, argv + argc);
    // Tested ahead of CommandLine::Parse, so the balance tool reads its own arguments. The empty
    // check has to come first, as a plain `boomblade` has no args[0].
    if (!args.empty() && args[0] == "balance")
        return BalanceTool::Main(args, GameScenes::DefaultContentRoot(), std::cout, std::cerr);
    std::string error;
    const std::optional<Command> command = CommandLine::Parse(args, error);
    if (!command) {
        // Usage goes to standard error here but to standard output for Help, where it is the
        // answer asked for.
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
        case Command::Kind::Schema:
            return SchemaCommand::Run(command->schemaFile, std::cout, std::cerr);
        case Command::Kind::Headless:
            return HeadlessRunner::Run(command->headless, GameScenes::DefaultContentRoot(), std::cout,
                                       std::cerr);
        case Command::Kind::Levelgen:
            return LevelgenTool::Run(command->levelgen, GameScenes::DefaultContentRoot(), std::cout, std::cerr);
        case Command::Kind::Window:
            break;
    }
    // Fields not copied keep their defaults: render stays in Window mode and maxFrames stays 0, so
    // play lasts until quit.
    WindowRunOptions window;
    window.autoplay = command->windowAutoplay;
    window.autoplaySkill = command->windowAutoplaySkill;
    window.dataDir = command->windowDataDir;
    window.profileFile = command->profileFile;
    return RunWindow(window);
}
