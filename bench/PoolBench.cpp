// Pool requests: the copies of the requested tag scanned, active test first.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "pools/Pool.h"

namespace {

// 1,000 copies of 10 tags (100 each), with a share of them in use.
void BM_GetPooledObject(benchmark::State& state) {
    Engine engine;
    engine.CreateEmptyScene();
    auto templates = Engine::CreateTemplateScene("Templates");
    std::vector<ObjectPoolItem> items;
    std::vector<std::string> tags;
    for (int t = 0; t < 10; ++t) {
        tags.push_back("Tag" + std::to_string(t));
        items.push_back({&templates->CreateObject(tags.back()), 100, false});
    }
    GameObject& go = engine.CreateObject("Pool");
    go.SetActive(false);
    auto* pool = go.AddComponent<Pool>();
    pool->itemsToPool = items;
    go.SetActive(true);
    // Put the first half of each tag's copies in use, so requests scan past active ones.
    const int inUse = static_cast<int>(state.range(0));
    for (const std::string& tag : tags) {
        for (int i = 0; i < inUse; ++i)
            pool->GetPooledObject(tag)->SetActive(true);
    }
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(pool->GetPooledObject(tags[i++ % tags.size()]));
    }
    state.SetLabel(std::to_string(inUse) + " of 100 per tag in use");
}
BENCHMARK(BM_GetPooledObject)->Arg(0)->Arg(50)->Arg(99);

}  // namespace
