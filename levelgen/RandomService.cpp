#include "levelgen/RandomService.h"

#include <chrono>
#include <limits>

#include "engine/core/Random.h"

namespace LevelGenerator::Scripts::Helpers {
namespace {

// PCG32 from the engine: one seed gives one sequence on every platform, unlike the standard
// library's distributions.
Random MakeStream(int32_t seed) {
    return Random(static_cast<uint64_t>(static_cast<uint32_t>(seed)));
}

struct Stream {
    int32_t seed = 0;
    Random rnd;
    Stream() {
        const auto now = std::chrono::system_clock::now().time_since_epoch().count();
        Random clockSeeded(static_cast<uint64_t>(now));
        seed = clockSeeded.NextRange(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
        rnd = MakeStream(seed);
    }
};

Stream& State() {
    static Stream stream;  // started on first use
    return stream;
}

}  // namespace

int32_t RandomService::Seed() {
    return State().seed;
}

void RandomService::SetSeed(int32_t seed) {
    Stream& s = State();
    s.seed = seed;
    s.rnd = MakeStream(seed);
}

bool RandomService::RollD100(int32_t chance) {
    return GetRandom(1, 101) <= chance;
}

int32_t RandomService::GetRandom(int32_t min, int32_t max) {
    return State().rnd.NextRange(min, max);
}

}  // namespace LevelGenerator::Scripts::Helpers
