#pragma once
// --profile FILE: one JSON line per frame (docs/cli.md), e.g.
//   {"frame":12,"ms":{"input":0.004,…,"endOfFrame":0.001},"totalMs":0.052,"allocations":0,
//    "mainThreadAllocations":0,"drawCalls":0,"triangles":0}
// with the wall time of each step of the frame (engine/core/FrameProfile.h), the heap allocations
// made during the frame (by the whole process, and by the thread that runs the frames) and what
// the renderer drew in it (0 for a frame not drawn). Writing a line
// allocates nothing, so that the counts are the game's own.
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/core/FrameProfile.h"

class Engine;
class RenderSystem;

class FrameProfileWriter {
public:
    ~FrameProfileWriter();
    // Opens (truncates) the file and starts profiling engine; false with error when it cannot.
    bool Open(const std::string& path, Engine& engine, std::string& error);
    bool IsOpen() const { return file != nullptr; }
    // Marks the start of a frame (its allocations count from here).
    void BeginFrame();
    // Writes the line of the frame the engine just ran; renderer may be null.
    void EndFrame(uint64_t frame, const RenderSystem* renderer);
    // Flushes and closes; false when the file could not be written completely.
    bool Close();

private:
    std::FILE* file = nullptr;
    Engine* engine = nullptr;
    FrameProfile profile;
    uint64_t allocationsAtStart = 0;
    uint64_t threadAllocationsAtStart = 0;
    uint64_t framesDrawnBefore = 0;
    bool failed = false;
    std::string path;
};
