#pragma once
// The wall time of each step of one frame, filled by Engine::Tick while Engine::profile points at
// one (off by default: the clock is not read then). Start belongs to the update, Time::Advance to
// the input, deferred destroys and scene loads to the end of the frame; rendering is split into
// the scene (render) and the systems that draw the UI over it (EngineSystem::DrawsUi).
#include <array>
#include <cstddef>

enum class ProfiledPhase { Input, Physics, Update, Routines, LateUpdate, Render, Ui, EndOfFrame, Count };

struct FrameProfile {
    static constexpr size_t kPhases = static_cast<size_t>(ProfiledPhase::Count);
    std::array<double, kPhases> seconds{};  // of the last Tick

    double& operator[](ProfiledPhase p) { return seconds[static_cast<size_t>(p)]; }
    double Total() const {
        double sum = 0.0;
        for (double s : seconds)
            sum += s;
        return sum;
    }
    // "input", "physics", "update", "routines", "lateUpdate", "render", "ui", "endOfFrame".
    static const char* Name(ProfiledPhase p);
};
