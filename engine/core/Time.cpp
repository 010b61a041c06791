/*
 * Turns a raw frame duration into the clamped and scaled values of the frame and adds them to the
 * running totals.
 */
#include "engine/core/Time.h"

#include <algorithm>

#include "engine/core/Engine.h"

void Time::Advance(float raw) {
    ++frameCount;
    // With the default maximum, a raw 0.5 s becomes about 0.333 s, and a timeScale of 0.5 then
    // makes deltaTime about 0.167 s; a negative raw counts as 0.
    unscaledDeltaTime = std::clamp(raw, 0.0f, maximumDeltaTime);
    deltaTime = unscaledDeltaTime * std::max(timeScale, 0.0f);
    time += deltaTime;
    unscaledTime += unscaledDeltaTime;
}

float Time::DeltaTime() {
    return Engine::Instance().GetTime().deltaTime;
}
float Time::TimeScale() {
    return Engine::Instance().GetTime().timeScale;
}
void Time::SetTimeScale(float scale) {
    Engine::Instance().GetTime().timeScale = std::max(scale, 0.0f);
}
double Time::Now() {
    return Engine::Instance().GetTime().time;
}
uint64_t Time::FrameCount() {
    return Engine::Instance().GetTime().frameCount;
}
int Time::TargetFrameRate() {
    return Engine::Instance().GetTime().targetFrameRate;
}
void Time::SetTargetFrameRate(int fps) {
    Engine::Instance().GetTime().targetFrameRate = fps;
}
