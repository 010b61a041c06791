// Navigation meshes: building from colliders, nearest points, rebuilding, agents kept on the mesh.
#include <gtest/gtest.h>

#include <tuple>

#include "engine/core/Core.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshCache.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"

namespace {

// Checks navigation meshes built from box and mesh colliders: what goes into them, what
// nearest-point queries answer, how an agent is held on them and when a cached mesh is reused.
// Most tests place blocks under the shared Level object, add a NavMeshSurface to it, which builds
// at once, and then query through NavMesh::SamplePosition. Blocks that the first build should see
// must therefore exist before the surface is added. Later changes to colliders or settings count
// from the next BuildNavMesh on.
class NavMeshTest : public ::testing::Test {
protected:
    NavMeshTest() {
        engine.CreateEmptyScene();
        level = &engine.CreateObject("Level");
    }
    BoxCollider& Block(const char* name, const glm::vec3& position, const glm::vec3& size, int layer = 0) {
        GameObject& go = engine.CreateObject(name, &level->transform());
        go.SetLayer(layer);
        go.transform().SetPosition(position);
        auto* box = go.AddComponent<BoxCollider>();
        box->size = size;
        return *box;
    }
    // A 10×10 floor whose top is at height 0.
    NavMeshSurface& FloorSurface() {
        // The centre is at -0.5 and the height is 1, so the top is at 0; the floor comes first
        // because adding the surface builds the mesh.
        Block("Floor", {0, -0.5f, 0}, {10, 1, 10});
        auto* surface = level->AddComponent<NavMeshSurface>();
        return *surface;
    }
    Engine engine;
    GameObject* level = nullptr;
};

TEST_F(NavMeshTest, NearestPointIsFoundWithinTwoUnitsAndNotBeyond) {
    NavMeshSurface& surface = FloorSurface();
    ASSERT_TRUE(surface.HasNavMesh()) << "built when enabled";
    struct Case {
        glm::vec3 point;
        bool found;
    };
    // The walkable area ends half an agent radius in from the floor's edge (at ±4.5).
    const Case cases[] = {
        {{0, 1.5f, 0}, true}, {{0, 2.5f, 0}, false}, {{6, 0, 0}, true},
        {{7, 0, 0}, false},   {{1, -1.5f, 1}, true},
    };
    // With a limit of 2: (0, 1.5, 0) is 1.5 above the floor and found, (0, 2.5, 0) is too high.
    // Sideways, x = 6 is 1.5 from the edge at 4.5 and found, x = 7 is 2.5 away and not.
    for (const Case& c : cases) {
        NavMeshHit hit;
        EXPECT_EQ(NavMesh::SamplePosition(c.point, hit, 2.0f), c.found) << c.point.x << "," << c.point.y;
        // The flag in the result must agree with the return value on a miss too.
        EXPECT_EQ(hit.hit, c.found);
        if (c.found) {
            EXPECT_NEAR(hit.position.y, 0.0f, 0.1f);
            EXPECT_LE(hit.distance, 2.0f);
        }
    }
    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition({6, 0, 0}, hit, 2.0f));
    // From outside, the nearest point is on the rim of the walkable area, not on the rim of the
    // floor at 5.
    EXPECT_NEAR(hit.position.x, 4.5f, 0.2f);
}

TEST_F(NavMeshTest, RebuildIncludesARaisedPlatform) {
    BoxCollider& platform = Block("Platform", {20, -10, 0}, {4, 1, 4});
    NavMeshSurface& surface = FloorSurface();
    NavMeshHit hit;
    // The platform's top is still at -9.5, far outside the 0.5 searched around height 1.
    EXPECT_FALSE(NavMesh::SamplePosition({20, 1, 0}, hit, 0.5f));
    platform.transform().SetPosition({20, 0.5f, 0});  // risen: its top is now at height 1
    EXPECT_FALSE(NavMesh::SamplePosition({20, 1, 0}, hit, 0.5f)) << "not before the rebuild";
    const uint64_t before = surface.Version();
    ASSERT_TRUE(surface.BuildNavMesh());
    // The version is how others notice a rebuild, so it must differ after a successful one.
    EXPECT_NE(surface.Version(), before);
    ASSERT_TRUE(NavMesh::SamplePosition({20, 1, 0}, hit, 0.5f));
    EXPECT_NEAR(hit.position.y, 1.0f, 0.1f);
}

TEST_F(NavMeshTest, OnlyStaticSolidGeometryOnTheMaskedLayersCounts) {
    // The test pieces stand 10 apart with their tops at 0 and are searched within 0.5, so no piece
    // can answer for its neighbour.
    Block("Ignored", {30, -0.5f, 0}, {4, 1, 4}, 5);
    Block("Trigger", {40, -0.5f, 0}, {4, 1, 4}).isTrigger = true;
    BoxCollider& crate = Block("Crate", {50, -0.5f, 0}, {4, 1, 4});
    crate.gameObject().AddComponent<Rigidbody>();  // dynamic: moves, so not part of the mesh
    Block("Lift", {60, -0.5f, 0}, {4, 1, 4}).gameObject().AddComponent<Rigidbody>()->isKinematic = true;
    auto* ramp = engine.CreateObject("Ramp", &level->transform()).AddComponent<MeshCollider>();
    ramp->sharedMesh = CollisionMesh::Quad();
    ramp->transform().SetPosition({70, 0, 0});
    ramp->transform().SetLocalScale({6, 1, 6});
    NavMeshSurface& surface = FloorSurface();
    // Every bit but that of layer 5 is set. The surface has already built once when it was added,
    // so the mask needs the explicit build below to count.
    surface.layerMask = ~(1 << 5);
    ASSERT_TRUE(surface.BuildNavMesh());
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition({30, 0, 0}, hit, 0.5f)) << "layer left out of the mask";
    EXPECT_FALSE(NavMesh::SamplePosition({40, 0, 0}, hit, 0.5f)) << "trigger";
    EXPECT_FALSE(NavMesh::SamplePosition({50, 0, 0}, hit, 0.5f)) << "dynamic body";
    EXPECT_TRUE(NavMesh::SamplePosition({60, 0, 0}, hit, 0.5f)) << "kinematic body";
    EXPECT_TRUE(NavMesh::SamplePosition({70, 0, 0}, hit, 0.5f)) << "mesh collider";
}

TEST_F(NavMeshTest, AgentIsKeptOnTheMeshAndTurnsOnlyWhenAllowed) {
    FloorSurface();
    GameObject& enemy = engine.CreateObject("Enemy");
    auto* agent = enemy.AddComponent<NavMeshAgent>();
    ASSERT_TRUE(agent->IsOnNavMesh());
    agent->updateRotation = false;
    // The game's loop: the object moves itself, then hands its position to the agent.
    for (int i = 0; i < 30; ++i) {
        // Thirty moves of 0.5 would lead to x = 15; each one past the edge is pulled back by
        // SetNextPosition, which also corrects the transform.
        enemy.transform().Translate({0.5f, 0, 0}, Space::World);
        agent->SetNextPosition(enemy.transform().Position());
    }
    EXPECT_NEAR(enemy.transform().Position().x, 4.5f, 0.2f) << "stopped at the edge";
    // It moved along +X the whole time, yet its heading is unchanged while updateRotation is off.
    EXPECT_FLOAT_EQ(enemy.transform().EulerAngles().y, 0.0f);
    agent->updateRotation = true;
    // The start is taken from the transform, because the clamped x is only known to be about 4.5
    // and the expected heading depends on it.
    const glm::vec3 before = enemy.transform().Position();
    agent->SetNextPosition({4, 0, 1});
    EXPECT_NEAR(enemy.transform().Position().z, 1.0f, 1e-3f);
    const glm::vec3 moved = glm::normalize(glm::vec3(4.0f - before.x, 0, 1));
    EXPECT_NEAR(glm::dot(enemy.transform().Forward(), moved), 1.0f, 1e-3f) << "faces where it went";

    // Far from any mesh the transform stays where code put it.
    enemy.transform().SetPosition({100, 0, 0});
    // No mesh is near enough to hold the agent, so it must report that and not drag the object
    // back to the floor.
    agent->SetNextPosition({100, 0, 0});
    EXPECT_FALSE(agent->IsOnNavMesh());
    EXPECT_EQ(enemy.transform().Position(), glm::vec3(100, 0, 0));
}

TEST_F(NavMeshTest, BadSettingsAreLoggedWithTheSurfaceName) {
    Block("Floor", {0, -0.5f, 0}, {10, 1, 10});
    auto* surface = level->AddComponent<NavMeshSurface>();
    MemoryLogSink sink;
    // The surface has already built a good mesh when it was added; the negative height makes only
    // the next build fail.
    surface->agentHeight = -1.0f;
    EXPECT_FALSE(surface->BuildNavMesh());
    EXPECT_TRUE(sink.Contains(LogLevel::Error, "NavMeshSurface on 'Level'"));
    EXPECT_TRUE(surface->HasNavMesh()) << "the previous mesh stays";
}

// A level placed again brings the same geometry: its mesh comes from the cache, answering as the
// built one did; any change of the geometry or the settings builds anew.
TEST_F(NavMeshTest, TheSameGeometryReusesItsMeshAndChangedGeometryIsBuiltAnew) {
    // The cache is shared by the whole process, so a mesh left by an earlier test could otherwise
    // stand in for the first build expected here.
    NavMeshCache::Global().Clear();
    const auto place = [](Engine& e, const glm::vec3& blockAt, float cellSize) {
        e.CreateEmptyScene();
        GameObject& root = e.CreateObject("Level");
        // The root stays inactive while the blocks and the cell size are set, so activating it
        // builds once, with the final values. Built on being added, the surface would use the
        // default cell size and upset the counts below.
        root.SetActive(false);
        for (const auto& [name, at, size] : {std::tuple{"Floor", glm::vec3(0, -0.5f, 0), glm::vec3(10, 1, 10)},
                                             std::tuple{"Block", blockAt, glm::vec3(4, 1, 4)}}) {
            GameObject& go = e.CreateObject(name, &root.transform());
            go.transform().SetPosition(at);
            go.AddComponent<BoxCollider>()->size = size;
        }
        auto* surface = root.AddComponent<NavMeshSurface>();
        surface->cellSize = cellSize;
        root.SetActive(true);
        return surface;
    };
    // Builds are counted from here, so the checks hold whether or not Clear resets the counter.
    const uint64_t builds = NavMeshCache::Global().Builds();
    Engine first;
    NavMeshSurface* built = place(first, {20, -0.5f, 0}, 0.2f);
    ASSERT_TRUE(built->HasNavMesh());
    EXPECT_EQ(NavMeshCache::Global().Builds(), builds + 1);

    Engine again;
    NavMeshSurface* reused = place(again, {20, -0.5f, 0}, 0.2f);
    EXPECT_EQ(NavMeshCache::Global().Builds(), builds + 1) << "the same level again: no new build";
    EXPECT_EQ(reused->PolygonCount(), built->PolygonCount());
    // One point beside the floor's edge, one just above the block, and one 8 units past the
    // block's end at 22, where both must miss.
    for (const glm::vec3& p : {glm::vec3(6, 0, 0), glm::vec3(20, 0.2f, 0), glm::vec3(30, 0, 0)}) {
        NavMeshHit a, b;
        // Each surface is asked directly, so every answer comes from its own mesh although two
        // engines are alive.
        EXPECT_EQ(built->SamplePosition(p, 2.0f, a), reused->SamplePosition(p, 2.0f, b));
        EXPECT_EQ(a.position, b.position);
    }

    Engine moved;
    NavMeshSurface* changed = place(moved, {30, -0.5f, 0}, 0.2f);
    EXPECT_EQ(NavMeshCache::Global().Builds(), builds + 2) << "a moved block is other geometry";
    NavMeshHit hit;
    EXPECT_TRUE(changed->SamplePosition({30, 0, 0}, 1.0f, hit));
    // Nothing may be left at the block's old place, as there would be if the first mesh had been
    // reused.
    EXPECT_FALSE(changed->SamplePosition({20, 0, 0}, 1.0f, hit));

    // The geometry is that of the first engine and only the cell size differs, so the settings
    // must be part of what the cache compares.
    Engine finer;
    place(finer, {20, -0.5f, 0}, 0.25f);
    EXPECT_EQ(NavMeshCache::Global().Builds(), builds + 3) << "other settings build anew";
}

}  // namespace
