// Fuzzes the stored preferences reader: whatever prefs.json holds, loading never fails the game;
// what was read saves and loads back the same.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"

namespace fs = std::filesystem;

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
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    std::ofstream(dir / "prefs.json", std::ios::binary).write(reinterpret_cast<const char*>(data),
                                                             static_cast<std::streamsize>(size));
    PlayerPrefs first(dir.string());
    if (!first.Write())
        std::abort();
    PlayerPrefs second(dir.string());
    if (second.Values() != first.Values())
        std::abort();  // a saved file reads back as it was
    return 0;
}
