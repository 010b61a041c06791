#pragma once
// Frame time. The engine takes the frame's duration once per frame (from a clock in a window, or a
// fixed value headless) and every reader sees the same values for the whole frame.
// The static readers use the current Engine's time.
#include <cstdint>

class Time {
public:
    // The scaled, clamped duration of this frame in seconds.
    float deltaTime = 0.0f;
    // The raw duration, clamped to maximumDeltaTime, not scaled.
    float unscaledDeltaTime = 0.0f;
    float timeScale = 1.0f;
    // Longest frame the game is told of, so that a stall does not become a teleport (seconds).
    float maximumDeltaTime = 1.0f / 3.0f;
    // Scaled seconds since the engine started.
    double time = 0.0;
    double unscaledTime = 0.0;
    // The number of the current frame: 1 in the first ticked frame, 0 before.
    uint64_t frameCount = 0;
    // Frames per second the window loop aims for; a non-positive value means no cap.
    int targetFrameRate = 60;
    // Length of one physics step.
    float fixedDeltaTime = 0.02f;

    void Advance(float rawDeltaTime);

    static float DeltaTime();
    static float TimeScale();
    static void SetTimeScale(float scale);
    static double Now();
    static uint64_t FrameCount();
    static int TargetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);
};
