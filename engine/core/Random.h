#pragma once
// The engine's randomness: a seedable PCG32 generator with its own mappings to floats and ranges,
// so that a seed gives the same numbers on every platform (a replay depends on it).
// The static readers use the current Engine's generator.
#include <cstdint>

class Random {
public:
    explicit Random(uint64_t seed = 0x853c49e6748fea9bULL) { Seed(seed); }
    void Seed(uint64_t seed);

    uint32_t NextUInt();
    // Uniform in [0, 1].
    float NextValue();
    // Uniform in [min, max] (inclusive); the bounds may come in either order.
    float NextRange(float min, float max);
    // Uniform in [min, max) (max exclusive); returns min when max <= min.
    int NextRange(int min, int max);

    static float Value();
    static float Range(float min, float max);
    static int Range(int min, int max);
    static void InitState(uint64_t seed);

private:
    uint64_t state = 0;
    uint64_t increment = 0;
};
