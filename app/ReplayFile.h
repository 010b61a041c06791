#pragma once
// A recorded run: what it needs to run again exactly. JSON:
//   {"format": "boomblade-replay", "version": 1, "seed": 1, "dt": 0.016666668, "scene": "",
//    "clockStart": 639337032000000000,
//    "prefs": [{"key": "LevelTemporary", "int": 3}, ...],
//    "input": [[h, v], [h, v, "PressedButton", ...], ...],          one entry per frame
//    "checksum": "<16 hex digits>"}
// The checksum (FNV-1a over the rest, as written) catches a damaged or hand-edited file; a file
// of another format or version is refused.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/prefs/PlayerPrefs.h"

struct ReplayFrame {
    glm::vec2 axes{0.0f};
    std::vector<std::string> presses;
};

struct ReplayFile {
    static constexpr int kVersion = 1;

    uint64_t seed = 1;
    double dt = 1.0 / 60.0;
    std::string sceneFile;  // --scene of the recording, "" for the scene list's game scene
    // The calendar clock when the run began (UTC ticks of 100 ns since 0001-01-01); the run's clock
    // moves on with its frames. Replays recorded without one start at 2026-01-01 00:00 UTC.
    int64_t clockStart = kDefaultClockStart;
    static constexpr int64_t kDefaultClockStart = 639'028'224'000'000'000;
    std::vector<std::pair<std::string, PrefValue>> prefs;  // stored preferences when the run began
    std::vector<ReplayFrame> frames;

    // Written atomically (temporary file, then rename); false with a message naming the file.
    bool Save(const std::string& path, std::string& error) const;
    // False with "<file>: <what>" when the file cannot be read, is not a replay, has another
    // version or is damaged.
    bool Load(const std::string& path, std::string& error);
    bool Parse(const std::string& text, const std::string& fileName, std::string& error);
    std::string Serialize() const;
};
