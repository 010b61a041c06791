#pragma once
// A run without a window (docs/cli.md): the game scene from the content, a fixed frame time, the
// input timeline or a replay, the trace, screenshots, then the quit step and the JSON summary as
// the last line on out. Content and file problems are written to err.
#include <filesystem>
#include <ostream>

#include "app/CommandLine.h"

class HeadlessRunner {
public:
    // 0 after a complete run; 1 when content, the input timeline, the replay, a screenshot or an
    // output file could not be used (nothing runs when the problem is known before the first frame).
    static int Run(const HeadlessOptions& options, const std::filesystem::path& contentRoot,
                   std::ostream& out, std::ostream& err);
};
