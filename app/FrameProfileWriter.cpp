/*
 * Turns each profiled frame into one JSON line. Open lends the engine this object's profile, which
 * EndFrame reads back once the frame has run. BeginFrame comes before the frame and stores the
 * heap counts that EndFrame subtracts from the later ones. A failed write is remembered for Close,
 * which also takes the profile back and so must happen while the engine still exists.
 */
#include "app/FrameProfileWriter.h"

#include <cerrno>
#include <cstring>

#include "app/HeapCounter.h"
#include "engine/core/Engine.h"
#include "engine/render/RenderSystem.h"

FrameProfileWriter::~FrameProfileWriter() {
    Close();
}

bool FrameProfileWriter::Open(const std::string& filePath, Engine& profiled, std::string& error) {
    path = filePath;
    file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = path + ": cannot be written (" + std::strerror(errno) + ")";
        return false;
    }
    engine = &profiled;
    // The engine now points at a member, so the writer must stay at its address until Close.
    engine->profile = &profile;
    return true;
}

void FrameProfileWriter::BeginFrame() {
    allocationsAtStart = HeapCounter::Count();
    threadAllocationsAtStart = HeapCounter::ThisThread();
}

void FrameProfileWriter::EndFrame(uint64_t frame, const RenderSystem* renderer) {
    if (!file)
        return;
    const uint64_t allocations = HeapCounter::Count() - allocationsAtStart;
    const uint64_t ownAllocations = HeapCounter::ThisThread() - threadAllocationsAtStart;
    int drawCalls = 0, triangles = 0;
    // An unchanged count, say still 7, means no new drawing: the line then gets 0 and 0, not the
    // renderer's last figures.
    if (renderer && renderer->FramesDrawn() != framesDrawnBefore) {
        framesDrawnBefore = renderer->FramesDrawn();
        drawCalls = renderer->Stats().drawCalls;
        triangles = renderer->Stats().triangles;
    }
    // A fixed buffer: the line costs no heap allocation.
    char line[512];
    int n = std::snprintf(line, sizeof line, "{\"frame\":%llu,\"ms\":{", static_cast<unsigned long long>(frame));
    for (size_t i = 0; i < FrameProfile::kPhases; ++i) {
        const auto phase = static_cast<ProfiledPhase>(i);
        // Seconds become milliseconds: 0.0005 is written as 0.5000.
        n += std::snprintf(line + n, sizeof line - static_cast<size_t>(n), "%s\"%s\":%.4f", i ? "," : "",
                           FrameProfile::Name(phase), profile.seconds[i] * 1e3);
    }
    n += std::snprintf(line + n, sizeof line - static_cast<size_t>(n),
                       "},\"totalMs\":%.4f,\"allocations\":%llu,\"mainThreadAllocations\":%llu,"
                       "\"drawCalls\":%d,\"triangles\":%d}\n",
                       profile.Total() * 1e3, static_cast<unsigned long long>(allocations),
                       static_cast<unsigned long long>(ownAllocations), drawCalls, triangles);
    if (std::fwrite(line, 1, static_cast<size_t>(n), file) != static_cast<size_t>(n))
        failed = true;
}

bool FrameProfileWriter::Close() {
    if (engine) {
        engine->profile = nullptr;
        engine = nullptr;
    }
    if (!file)
        return !failed;
    // fclose writes out what is still buffered, so a full disk may show only here.
    if (std::fclose(file) != 0)
        failed = true;
    file = nullptr;
    return !failed;
}
