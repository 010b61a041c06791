// Analytics on the game thread: what a report costs the frame that makes it (one journal write,
// the network left to the worker), an SDK frame in steady play, and start-up with a full journal.
#include <benchmark/benchmark.h>
#include <unistd.h>

#define BOOM_COUNT_ALLOCATIONS
#include "bench/AllocationCounter.h"

#include <filesystem>
#include <string>

#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "sdk/varnel/Varnel.h"
#include "sdk/varnel/VarnelJournal.h"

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

// Start-up with a full journal (5000 undelivered reports): read back, checked, state stored.
void BM_OpenFullJournal(benchmark::State& state) {
    const fs::path dir = BenchDir("open");
    {
        VarnelJournal j(dir.string());
        j.Open();
        for (int i = 0; i < 5000; ++i)
            j.Append(R"({"time":"2026-12-24T10:55:16.123Z","kind":"progression","status":"Start","name":"Level 00001","score":0})");
        j.Sync();
    }
    for (auto _ : state) {
        VarnelJournal j(dir.string());
        benchmark::DoNotOptimize(j.Open().kept);
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_OpenFullJournal)->Unit(benchmark::kMillisecond);

}  // namespace
