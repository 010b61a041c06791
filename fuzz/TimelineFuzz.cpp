// Fuzzes the input timeline reader: any text is read or refused with a message naming the file, and
// a timeline that is read can be played through.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    std::optional<ScriptedInput> timeline = ScriptedInput::Parse(text, "fuzz.json", error);
    if (!timeline) {
        if (error.rfind("fuzz.json: ", 0) != 0)
            std::abort();
        return 0;
    }
    Input input;
    for (double t = 0; t < 4; t += 0.5)
        timeline->Poll(input, t);
    return 0;
}
