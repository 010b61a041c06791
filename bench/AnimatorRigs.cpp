// Animating many character rigs (one player controller, two layers) per frame, and building the
// user interface's draw list for a result-screen-sized canvas.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "engine/anim/AnimTypes.h"
#include "engine/anim/Animator.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Core.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTypes.h"

namespace {
// Takes the source root from BOOM_SOURCE_DIR, so /src gives /src/content; when unset, ./content is
// used, which works only from the repository root.
std::string ContentDir() {
    const char* src = std::getenv("BOOM_SOURCE_DIR");
    return std::string(src ? src : ".") + "/content";
}
}  // namespace

// Times one 1/60 s Evaluate on each of range(0) copies of the same rig. Loading, copying and a
// first evaluation happen before the timed loop, so they do not count.
static void BM_AnimateRigs(benchmark::State& state) {
    RegisterRenderTypes();
    RegisterAnimTypes();
    Engine engine;
    engine.CreateEmptyScene();
    ContentLibrary library(ContentDir());
    std::vector<ContentError> errors;
    GameObject* rig = library.LoadTemplate("prefabs/CharacterRig.prefab.json", errors);
    if (!rig) {
        // Marks the run as failed instead of timing nothing; the return keeps the null rig from
        // being dereferenced below.
        state.SkipWithError("rig template did not load (run from the repository root)");
        return;
    }
    std::vector<Animator*> animators;
    for (int i = 0; i < state.range(0); ++i) {
        GameObject& copy = engine.Instantiate(*rig);
        auto* a = copy.GetComponent<Animator>();
        // Even copies run and odd ones do not, so 100 rigs split 50/50, while the single rig of
        // Arg(1) runs.
        a->SetBool("Run", i % 2 == 0);
        animators.push_back(a);
    }
    for (Animator* a : animators)
        a->Evaluate(0.5f);  // bind and settle
    for (auto _ : state) {
        for (Animator* a : animators)
            a->Evaluate(1.0f / 60.0f);
    }
    // Counts rig evaluations, not frames: 10 iterations over 400 rigs are 4000 items, which makes
    // the rates of the three sizes comparable.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AnimateRigs)->Arg(1)->Arg(100)->Arg(400);

// Times rebuilding the draw list of an unchanging canvas of 20 rows, each an image with a
// stretched text label as its child.
static void BM_BuildUiDrawList(benchmark::State& state) {
    RegisterUiTypes();
    Engine engine;
    UiSystem& ui = engine.AddSystem(std::make_unique<UiSystem>());
    engine.CreateEmptyScene();
    GameObject& canvas = engine.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    for (int i = 0; i < 20; ++i) {
        GameObject& go = engine.CreateObject("Row", &canvas.transform());
        auto* rt = go.AddComponent<RectTransform>();
        // Rows run from -800 (i = 0) to 720 (i = 19), 80 apart; at 70 high they leave gaps of 10.
        rt->anchoredPosition = {0, float(i * 80 - 800)};
        rt->sizeDelta = {800, 70};
        go.AddComponent<Image>()->cornerRadius = 20;
        GameObject& label = engine.CreateObject("Label", &go.transform());
        label.AddComponent<RectTransform>()->Stretch();
        label.AddComponent<Text>()->text = "Level " + std::to_string(i + 1) + " cleared";
    }
    // An untimed first build, so that one-off work done on it stays out of the measurement.
    ui.BuildDrawList();
    for (auto _ : state) {
        ui.BuildDrawList();
        // Uses the result, so the compiler cannot discard the count as unused.
        benchmark::DoNotOptimize(ui.DrawList().QuadCount());
    }
}
BENCHMARK(BM_BuildUiDrawList);
