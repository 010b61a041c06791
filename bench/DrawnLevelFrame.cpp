// One drawn frame of each stored level at its start (540 × 960 offscreen, Mesa llvmpipe here): the
// whole game frame plus the wait for the rasteriser, which is where the pixels cost. The player
// stands at the start; the level's first groups are in view.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <filesystem>

#include "app/Registration.h"
#include "bench/GameSceneBench.h"

namespace {

// CPU time of every thread of the process (the rasteriser's too), in milliseconds: steadier than the
// wall clock on a busy machine.
double ProcessCpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-3;
}

// range(0): the stored level; range(1): 1 for high quality (the default), 0 for low; range(2): 1 to
// draw without the renderer's savings (the reference drawing), 0 with them.
void BM_DrawnLevelFrame(benchmark::State& state) {
    RegisterAllTypes();
    const auto dataDir = GameSceneBench::DataDir("drawn");
    std::filesystem::remove_all(dataDir);
    ContentLibrary library(GameScenes::DefaultContentRoot());
    {
        Engine engine;
        AssemblyOptions assembly;
        assembly.dataDir = dataDir.string();
        const RenderQuality quality = state.range(1) != 0 ? RenderQuality::High : RenderQuality::Low;
        if (!(assembly.renderer = GameSceneBench::OffscreenRenderer(state, quality)))
            return;
        RenderSystem* renderer = nullptr;
        if (!GameSceneBench::Load(state, engine, library, std::move(assembly), static_cast<int>(state.range(0)),
                                  &renderer))
            return;
        engine.renderingEnabled = false;  // the first second undrawn: the bodies settle, the saber opens
        for (int i = 0; i < 60; ++i)
            engine.Tick(1.0f / 60.0f);
        renderer->SetQuality(quality);  // over the stored setting the game applied
        renderer->SetReferenceDrawing(state.range(2) != 0);
        engine.renderingEnabled = true;
        for (int i = 0; i < 3; ++i)  // shaders and textures made
            engine.Tick(1.0f / 60.0f);
        renderer->WaitForGpu();
        const double cpuBefore = ProcessCpuMs();
        for (auto _ : state) {
            engine.Tick(1.0f / 60.0f);
            renderer->WaitForGpu();
        }
        state.counters["processCpuMs"] = (ProcessCpuMs() - cpuBefore) / static_cast<double>(state.iterations());
        state.counters["drawCalls"] = renderer->Stats().drawCalls;
        state.counters["shadowDrawCalls"] = renderer->Stats().shadowDrawCalls;
        state.SetLabel("stored level " + std::to_string(state.range(0)) + (state.range(1) ? "" : ", low quality") +
                       (state.range(2) ? ", reference drawing" : ""));
    }
    std::filesystem::remove_all(dataDir);
}
BENCHMARK(BM_DrawnLevelFrame)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 12, 1), {1}, {0}})
    ->ArgsProduct({{1, 3, 6}, {0}, {0}})
    ->ArgsProduct({{1, 3, 6}, {1}, {1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
