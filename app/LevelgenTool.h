#pragma once
// `boomblade levelgen`: builds one generated level headless and shows what a seed builds, for level
// designers (docs/cli.md). The layout goes to --json (same seed, same bytes) and a top-down map to
// --png; the last stdout line is {"sections":…, "deadEnds":…, "buildMs":…}. Exit 0 when the level
// was built, 1 when the content or the build failed, 2 when an output would overwrite the template
// (the reason on stderr).
#include <filesystem>
#include <ostream>

#include "app/CommandLine.h"

class LevelgenTool {
public:
    static int Run(const LevelgenOptions& options, const std::filesystem::path& contentRoot, std::ostream& out,
                   std::ostream& err);
};
