#pragma once
// What the scenario tests share: a data folder of their own per test, and one headless run of the game's
// content through the same runner as `boomblade --headless`, with its summary (the last line on stdout).
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/HeadlessRunner.h"
#include "engine/content/ContentRoot.h"

namespace scenario {

inline std::filesystem::path SourceDir() {
    const char* src = std::getenv("BOOM_SOURCE_DIR");
    return src ? std::filesystem::path(src) : std::filesystem::current_path();
}

// A fresh folder (with data/ inside) removed again when the test ends.
class RunFolder {
public:
    explicit RunFolder(const std::string& prefix) {
        static std::atomic<int> counter{0};
        path = std::filesystem::temp_directory_path() /
               (prefix + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path / "data");
    }
    ~RunFolder() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
};

struct HeadlessResult {
    int code = -1;
    std::string err;
    nlohmann::json summary;  // the last line on stdout
};

// The built-in bot of a skill ("random": the expert varied by the seed) on a data folder, for up to
// `seconds` of play; the run ends with the frame in which the play is won or lost.
inline HeadlessOptions BotPlay(const std::filesystem::path& dataDir, const std::string& skill, uint64_t seed,
                               double seconds) {
    HeadlessOptions o;
    o.dataDir = dataDir.string();
    o.seconds = seconds;
    o.autoplay = true;
    o.autoplaySkill = skill;
    o.autoplayRandom = skill == "random";
    o.seed = seed;
    o.stopAtEnd = true;
    return o;
}

// BOOM_CONTENT_DIR points the run at another content folder, as it does for the app.
inline HeadlessResult RunHeadless(const HeadlessOptions& options) {
    std::ostringstream out, err;
    HeadlessResult r;
    r.code = HeadlessRunner::Run(options, ContentRoot::Default(SourceDir() / "content"), out, err);
    r.err = err.str();
    std::istringstream lines(out.str());
    std::string line, last;
    while (std::getline(lines, line)) {
        if (!line.empty())
            last = line;
    }
    r.summary = nlohmann::json::parse(last, nullptr, false);
    return r;
}

}  // namespace scenario
