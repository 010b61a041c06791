// Fuzzes the stored preferences reader: whatever prefs.json holds, loading never fails the game;
// what was read saves and loads back the same, and a save of a file read as one object of keys
// holds every key of it with its value as it was. The first look at the text (PrefsFileScan) keeps
// every value the JSON parser can read as it was, and what it gives the parser is still JSON.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsFileScan.h"

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {

void CheckScan(const std::string& text) {
    const PrefsFileScan scan = PrefsFileScan::Of(text);
    const nlohmann::json before = nlohmann::json::parse(text, nullptr, false);
    const nlohmann::json after = nlohmann::json::parse(scan.text, nullptr, false);
    if (before.is_discarded() || !before.is_object())
        return;  // the parser refuses it (or all of it is set aside): nothing to keep
    if (!after.is_object() || after.size() != before.size())
        std::abort();
    for (const auto& item : before.items()) {
        const bool setAside = scan.unreadable.count(item.key()) != 0;
        if (!after.contains(item.key()) || (!setAside && after[item.key()] != item.value()) ||
            (setAside && !after[item.key()].is_null()))
            std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fs::path dir = [] {
        Log::SetConsoleEnabled(false);
        const fs::path d = fs::temp_directory_path() / ("boom-fuzz-prefs-" + std::to_string(::getpid()));
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(fs::temp_directory_path() / ("boom-fuzz-prefs-" + std::to_string(::getpid())), ec);
        });
        return d;
    }();
    CheckScan(std::string(reinterpret_cast<const char*>(data), size));
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    std::ofstream(dir / "prefs.json", std::ios::binary).write(reinterpret_cast<const char*>(data),
                                                             static_cast<std::streamsize>(size));
    PlayerPrefs first(dir.string());
    if (!first.Write())
        std::abort();
    const nlohmann::json before = nlohmann::json::parse(data, data + size, nullptr, false);
    if (before.is_object() && !fs::exists(dir / "prefs.json.unreadable-1")) {
        std::ifstream saved(dir / "prefs.json", std::ios::binary);
        if (nlohmann::json::parse(saved, nullptr, false) != before)
            std::abort();  // nothing the file held was dropped or changed by a save that did not touch it
    }
    PlayerPrefs second(dir.string());
    if (second.Values() != first.Values())
        std::abort();  // a saved file reads back as it was
    return 0;
}
