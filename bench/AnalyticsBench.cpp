// Analytics on the game thread: what a report costs the frame that makes it (one journal write,
// the network left to the worker), and an SDK frame in steady play.
#include <benchmark/benchmark.h>
#include <unistd.h>

#define BOOM_COUNT_ALLOCATIONS
#include "bench/AllocationCounter.h"

#include <filesystem>
#include <string>

#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "sdk/varnel/Varnel.h"

namespace {

namespace fs = std::filesystem;

fs::path BenchDir(const char* name) {
    const fs::path dir = fs::temp_directory_path() / ("boomblade-bench-" + std::string(name) + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    return dir;
}

// Arg 0: no endpoint. Arg 1: an endpoint that refuses connections, so the worker keeps failing.
void BM_DesignEventJournaled(benchmark::State& state) {
    const fs::path dir = BenchDir("report");
    {
        Engine engine;
        engine.AddSystem(std::make_unique<PlayerPrefs>(dir.string()));
        if (state.range(0) == 1)
            PlayerPrefs::SetString("AnalyticsUrl", "http://127.0.0.1:9/collect");
        engine.AddSystem(std::make_unique<Varnel>(dir.string()));
        for (auto _ : state)
            Varnel::DesignEvent("Session:1:Played", 42.0f);
        state.SetItemsProcessed(state.iterations());
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_DesignEventJournaled)->Arg(0)->Arg(1);

// A frame of an initialised SDK with a journal and a failing endpoint: nothing may be allocated.
void BM_SdkFrame(benchmark::State& state) {
    const fs::path dir = BenchDir("frame");
    {
        Engine engine;
        engine.CreateEmptyScene();
        engine.AddSystem(std::make_unique<PlayerPrefs>(dir.string()));
        PlayerPrefs::SetString("AnalyticsUrl", "http://127.0.0.1:9/collect");
        engine.AddSystem(std::make_unique<Varnel>(dir.string()));
        Varnel::DesignEvent("GameLaunched", 0.0f);
        for (int i = 0; i < 10; ++i)
            engine.Tick(1.0f / 60.0f);
        const size_t before = gAllocations.load();
        for (auto _ : state)
            engine.Tick(1.0f / 60.0f);
        state.counters["allocs/frame"] =
            static_cast<double>(gAllocations.load() - before) / static_cast<double>(state.iterations());
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_SdkFrame);

}  // namespace
