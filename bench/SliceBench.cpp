// One cut of a 200-triangle convex prop (a 51-sided cylinder): the mesh cut alone, and the whole cut
// through the slicing component (two pooled pieces placed as bodies with convex colliders), with the
// heap allocations each makes once the pool is warm.
#include <benchmark/benchmark.h>

#include <cmath>
#include <utility>
#include <memory>

#define BOOM_COUNT_ALLOCATIONS
#include "bench/AllocationCounter.h"
#include "engine/core/Core.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MeshRenderer.h"
#include "engine/slicing/MeshSlicer.h"
#include "engine/slicing/Sliceable.h"
#include "engine/slicing/Slicer.h"

namespace {

// A closed cylinder of `sides` sides (height 2, radius 0.5): 2 × sides + 2 × (sides − 2) triangles.
std::shared_ptr<Mesh> Cylinder(int sides) {
    auto mesh = std::make_shared<Mesh>();
    // Index i + 1 may equal `sides`: the angle is then a full turn and the point falls back on
    // ring(0), up to rounding, which closes the side wall.
    auto ring = [&](int i, float y) {
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(sides);
        return glm::vec3(0.5f * std::cos(a), y, 0.5f * std::sin(a));
    };
    // Gives each triangle three vertices of its own for a flat normal, so 200 triangles make 600
    // vertices. The normal is the negated cross product of the winding order.
    auto tri = [&](glm::vec3 a, glm::vec3 b, glm::vec3 c) {
        const glm::vec3 n = -glm::normalize(glm::cross(b - a, c - a));
        for (const glm::vec3& p : {a, b, c}) {
            MeshVertex v;
            v.position = p;
            v.normal = n;
            mesh->indices.push_back(static_cast<uint32_t>(mesh->vertices.size()));
            mesh->vertices.push_back(v);
        }
    };
    for (int i = 0; i < sides; ++i) {
        // Each side is a quad, a and b on the lower rim, c and d on the upper, split along the
        // diagonal from a to c.
        const glm::vec3 a = ring(i, -1), b = ring(i + 1, -1), c = ring(i + 1, 1), d = ring(i, 1);
        tri(a, c, b);
        tri(a, d, c);
    }
    // Each cap is a fan from ring(0) with sides - 2 triangles. For 51 sides that is 49 per cap,
    // and with 102 on the wall the total is 200.
    for (int i = 1; i + 1 < sides; ++i) {
        tri(ring(0, 1), ring(i, 1), ring(i + 1, 1));
        tri(ring(0, -1), ring(i + 1, -1), ring(i, -1));
    }
    if (MeshSlicer::Volume(*mesh) < 0.0f) {  // wound like the engine's primitives
        // Swapping two indices reverses a triangle's winding, so the stored normals must be
        // negated too, or they would no longer match the rule used in tri.
        for (size_t t = 0; t + 2 < mesh->indices.size(); t += 3)
            std::swap(mesh->indices[t + 1], mesh->indices[t + 2]);
        for (MeshVertex& v : mesh->vertices)
            v.normal = -v.normal;
    }
    mesh->MarkChanged();
    return mesh;
}

void BM_SliceMesh(benchmark::State& state) {
    const auto prop = Cylinder(51);
    // Both results live outside the loop, so every cut writes into the same two meshes and can
    // reuse their storage; the cut before the count starts keeps the first growth out of
    // allocs/cut.
    Mesh front, back;
    // The tilted plane crosses the wall only: at radius 0.5 its height strays about 0.18 from 0.1,
    // far from the caps at -1 and 1.
    const glm::vec3 n = glm::normalize(glm::vec3(0.3f, 1, 0.2f));
    if (!MeshSlicer::Slice(*prop, {0, 0.1f, 0}, n, glm::vec4(1), front, back)) {  // capacity grown once
        state.SkipWithError("the cut failed");
        return;
    }
    const size_t before = gAllocations.load();
    for (auto _ : state)
        benchmark::DoNotOptimize(MeshSlicer::Slice(*prop, {0, 0.1f, 0}, n, glm::vec4(1), front, back));
    state.counters["triangles"] = static_cast<double>(prop->TriangleCount());
    state.counters["allocs/cut"] =
        static_cast<double>(gAllocations.load() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SliceMesh)->Unit(benchmark::kMicrosecond);

void BM_SlicerCut(benchmark::State& state) {
    Engine engine;
    engine.AddSystem(std::make_unique<PhysicsWorld>());
    engine.CreateEmptyScene();
    Slicer* slicer = engine.CreateObject("Blade").AddComponent<Slicer>();
    GameObject& go = engine.CreateObject("Barrel");
    go.transform().SetPosition({0, 1, 0});
    go.AddComponent<MeshRenderer>()->mesh = Cylinder(51);
    // Encloses the cylinder exactly: 1 across for radius 0.5, and 2 high.
    go.AddComponent<BoxCollider>()->size = {1, 2, 1};
    Sliceable& prop = *go.AddComponent<Sliceable>();
    const glm::vec3 n = glm::normalize(glm::vec3(0.3f, 1, 0.2f));
    for (int i = 0; i < 30; ++i) {  // the pool made and every piece's vectors grown
        go.SetActive(true);
        // The barrel stands at height 1, so 1.1 is 0.1 above its centre, as in BM_SliceMesh.
        if (!slicer->Cut(prop, {0, 1.1f, 0}, n)) {
            state.SkipWithError("the cut failed");
            return;
        }
    }
    const size_t before = gAllocations.load();
    for (auto _ : state) {
        // The same barrel serves every cut, so it is switched on again first; that switch is part
        // of the measured time and allocations. The engine is never ticked here, so no simulation
        // step is included.
        go.SetActive(true);
        benchmark::DoNotOptimize(slicer->Cut(prop, {0, 1.1f, 0}, n));
    }
    state.counters["allocs/cut"] =
        static_cast<double>(gAllocations.load() - before) / static_cast<double>(state.iterations());
    state.counters["pieces"] = static_cast<double>(slicer->Pieces().size());
}
BENCHMARK(BM_SlicerCut)->Unit(benchmark::kMicrosecond);

}  // namespace
