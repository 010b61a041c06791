// Frames of the player's throw cycle: running under the joystick, the spin, the saber's flight and
// return, the catch, with the follow camera and the charge. Reports the heap allocations per frame.
#define BOOM_COUNT_ALLOCATIONS
#include "bench/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include "tests/player/PlayerRig.h"

namespace {

// Runs for 20 frames in a direction that turns a little every cycle, then lets go until the saber
// is back in the hand: one throw every second or two.
class ThrowCycle {
public:
    explicit ThrowCycle(playertest::PlayerRig& r) : rig(r) {}
    void Frame() {
        if (running < 20) {
            ++running;
            const float angle = 0.7f * static_cast<float>(cycles);
            rig.stick->axes = {std::sin(angle), std::cos(angle)};
        } else {
            rig.stick->axes = {0.0f, 0.0f};
            if (rig.player->holdLightsaber && !rig.player->IsSpinning() && !rig.saber->canBeLaunched) {
                running = 0;
                ++cycles;
            }
        }
        rig.Tick();
    }
    int cycles = 0;

private:
    playertest::PlayerRig& rig;
    int running = 0;
};

void BM_PlayerThrowCycleFrame(benchmark::State& state) {
    playertest::PlayerRig rig;
    rig.OpenBlade();
    rig.StartGame();
    ThrowCycle cycle(rig);
    for (int i = 0; i < 600; ++i)
        cycle.Frame();

    const size_t allocationsBefore = gAllocations.load();
    const int cyclesBefore = cycle.cycles;
    size_t frames = 0;
    for (auto _ : state) {
        cycle.Frame();
        ++frames;
    }
    state.counters["allocs/frame"] =
        static_cast<double>(gAllocations.load() - allocationsBefore) / static_cast<double>(frames);
    state.counters["frames/throw"] =
        static_cast<double>(frames) / static_cast<double>(std::max(1, cycle.cycles - cyclesBefore));
}
BENCHMARK(BM_PlayerThrowCycleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
