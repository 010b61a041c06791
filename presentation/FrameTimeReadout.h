#pragma once
// The smoothed frame time that both frame-rate displays show: an exponential moving average that
// moves one tenth of the way towards every new frame duration, starting from 0 (so the first
// readings show a frame rate about ten times too high and settle over the next few dozen frames),
// written as "{0:0.0} ms ({1:0.} fps)": milliseconds with one decimal, frames per second as a whole
// number; halves round away from zero. A steady 60 frames per second reads "16.7 ms (60 fps)".
#include <array>
#include <string_view>

class FrameTimeReadout {
public:
    static constexpr float kSmoothing = 0.1f;

    // Takes this frame's duration (seconds) into the average.
    void Add(float frameSeconds) { deltaTime += (frameSeconds - deltaTime) * kSmoothing; }
    float DeltaTime() const { return deltaTime; }
    // The text for the current average; valid until the next call.
    std::string_view Text();
    // The text for any frame time (seconds); with no time yet, "0.0 ms (0 fps)".
    static std::string_view Format(float deltaTime, std::array<char, 48>& buffer);

private:
    float deltaTime = 0.0f;
    std::array<char, 48> buffer{};
};
