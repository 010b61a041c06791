// Fuzzes the replay reader: any text is read or refused with a message naming the file; a replay
// that is read writes out to the same replay again.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/ReplayFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    ReplayFile replay;
    std::string error;
    if (!replay.Parse(text, "fuzz.replay", error)) {
        if (error.rfind("fuzz.replay: ", 0) != 0)
            std::abort();  // a refusal names the file
        return 0;
    }
    const std::string written = replay.Serialize();
    ReplayFile again;
    if (!again.Parse(written, "written.replay", error) || again.Serialize() != written)
        std::abort();  // what was read must write out and read back the same
    return 0;
}
