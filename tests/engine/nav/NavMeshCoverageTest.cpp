// Coverage answers from the binned polygons must be the mesh's own answers, on flat ground, by
// edges, on steps and raised platforms, over two surfaces, and after a rebuild.
#include <gtest/gtest.h>

#include "engine/core/Core.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshCoverage.h"
#include "engine/nav/NavMeshHit.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"

namespace {

class NavMeshCoverageTest : public ::testing::Test {
protected:
    NavMeshCoverageTest() {
        engine.CreateEmptyScene();
        level = &engine.CreateObject("Level");
        Block(*level, {0, -0.5f, 0}, {20, 1, 20});
        Block(*level, {-4, 1, 0}, {8, 2, 1});           // a wall
        Block(*level, {5, 0.1f, 5}, {4, 0.2f, 4});      // a step within climb height
        Block(*level, {-5, 0.5f, -5}, {4, 1, 4});       // a platform a unit up
        Block(*level, {6.5f, 0.5f, -6}, {0.6f, 1, 5});  // a thin wall by the floor's edge
        surface = level->AddComponent<NavMeshSurface>();
        // A second surface: a floor of its own beside the first, slightly lower.
        GameObject& annex = engine.CreateObject("Annex");
        Block(annex, {16, -0.55f, 0}, {10, 1, 6});
        annex.AddComponent<NavMeshSurface>();
    }
    BoxCollider& Block(GameObject& parent, const glm::vec3& position, const glm::vec3& size) {
        GameObject& go = engine.CreateObject("Block", &parent.transform());
        go.transform().SetPosition(position);
        auto* box = go.AddComponent<BoxCollider>();
        box->size = size;
        return *box;
    }
    static bool AskTheMesh(const glm::vec3& point, float maxDistance, float reach) {
        NavMeshHit hit;
        return NavMesh::SamplePosition(point, hit, maxDistance) &&
               glm::distance(glm::vec2(hit.position.x, hit.position.z), glm::vec2(point.x, point.z)) <= reach;
    }
    // Every point of a fine lattice over both surfaces and round them, at the given height.
    void ExpectTheMeshsAnswers(NavMeshCoverage& coverage, float height) {
        struct Case {
            float maxDistance, reach;
        };
        const Case cases[] = {{1.0f, 0.45f}, {1.0f, 0.2f}, {0.5f, 0.45f}, {1.0f, 1.0f}, {2.0f, 0.45f}};
        for (const Case& c : cases) {
            for (float z = -11.0f; z <= 11.0f; z += 0.23f) {
                for (float x = -11.0f; x <= 22.5f; x += 0.19f) {
                    const glm::vec3 p(x, height, z);
                    ASSERT_EQ(coverage.Covers(p, c.maxDistance, c.reach), AskTheMesh(p, c.maxDistance, c.reach))
                        << "at " << x << ", " << height << ", " << z << " within " << c.maxDistance << " reach "
                        << c.reach;
                }
            }
        }
    }
    Engine engine;
    GameObject* level = nullptr;
    NavMeshSurface* surface = nullptr;
};

TEST_F(NavMeshCoverageTest, AnswersAsTheMeshDoesAndAsksItOnlyByEdgesAndHeights) {
    NavMeshCoverage coverage;
    const int points = 5 * 96 * 177;
    ExpectTheMeshsAnswers(coverage, 0.0f);
    EXPECT_LT(coverage.AskedTheMesh(), points / 4) << "most points are answered from the bins";
    ExpectTheMeshsAnswers(coverage, 1.0f);
    ExpectTheMeshsAnswers(coverage, -0.3f);
}

TEST_F(NavMeshCoverageTest, FollowsARebuiltAndADisabledSurface) {
    NavMeshCoverage coverage;
    const glm::vec3 onThePlatform(-5, 1, -5);
    EXPECT_TRUE(coverage.Covers(onThePlatform, 0.5f, 0.45f));
    level->transform().SetPosition({0, 0, 30});  // everything moves away
    ASSERT_TRUE(surface->BuildNavMesh());
    EXPECT_FALSE(coverage.Covers(onThePlatform, 0.5f, 0.45f));
    EXPECT_TRUE(coverage.Covers({-5, 1, 25}, 0.5f, 0.45f));
    ExpectTheMeshsAnswers(coverage, 0.0f);
    surface->SetEnabled(false);
    EXPECT_FALSE(coverage.Covers({-5, 1, 25}, 0.5f, 0.45f));
    EXPECT_TRUE(coverage.Covers({16, -0.05f, 0}, 1.0f, 0.45f)) << "the other surface stays";
}

}  // namespace
