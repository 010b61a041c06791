/*
 * Steps a 64-bit state by multiply and add, scrambles the old state into 32 bits and maps those
 * onto floats and ranges; the static functions draw from the current engine's generator, so each
 * draw moves that one sequence on.
 */
#include "engine/core/Random.h"

#include "engine/core/Engine.h"

void Random::Seed(uint64_t seed) {
    state = 0;
    // The increment must be odd for the sequence to reach its full period.
    increment = (seed << 1u) | 1u;
    NextUInt();
    state += seed;
    NextUInt();
}

uint32_t Random::NextUInt() {
    const uint64_t old = state;
    state = old * 6364136223846793005ULL + increment;
    const auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<uint32_t>(old >> 59u);
    // The mask turns the left shift into 0 when rot is 0; a shift by 32 would be undefined.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

float Random::NextValue() {
    return static_cast<float>(NextUInt() >> 8) / static_cast<float>((1u << 24) - 1);
}

float Random::NextRange(float min, float max) {
    return min + (max - min) * NextValue();
}

int Random::NextRange(int min, int max) {
    if (max <= min)
        return min;
    // Widened first, since max - min can overflow an int. With min 0, max 10 and a draw of
    // 0x80000000, scaled is 5.
    const auto span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    // Lemire's multiply-shift maps 32 random bits onto the span without a modulo bias worth noting.
    const uint64_t scaled = (static_cast<uint64_t>(NextUInt()) * span) >> 32;
    return static_cast<int>(min + static_cast<int64_t>(scaled));
}

float Random::Value() {
    return Engine::Instance().GetRandom().NextValue();
}
float Random::Range(float min, float max) {
    return Engine::Instance().GetRandom().NextRange(min, max);
}
int Random::Range(int min, int max) {
    return Engine::Instance().GetRandom().NextRange(min, max);
}
void Random::InitState(uint64_t seed) {
    Engine::Instance().GetRandom().Seed(seed);
}
