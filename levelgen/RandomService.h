#pragma once
// The one random stream of the level generator, shared by every generator of the process so that a
// level can be rebuilt from its seed. The first use of any member seeds it from the clock, then
// draws a seed and restarts from that, so even an unseeded run has a known Seed(): passing it to
// SetSeed replays the same draws. Main thread only.
#include <cstdint>

namespace LevelGenerator::Scripts::Helpers {

class RandomService {
public:
    RandomService() = delete;

    // The seed the current stream was created from.
    static int32_t Seed();
    // Restarts the stream from seed: the next draw is the first of that seed's sequence.
    static void SetSeed(int32_t seed);
    // One draw in 1 … 100 (both included); true when it is at most chance. 0 or less never
    // succeeds, 100 or more always does.
    static bool RollD100(int32_t chance);
    // One draw in [min, max); min when min == max (without a draw). Callers never pass min > max.
    static int32_t GetRandom(int32_t min, int32_t max);
};

}  // namespace LevelGenerator::Scripts::Helpers
