// The autoplay bot's walk grid: sampled as asked and flooded only as far as asked, it must answer
// as a grid sampled and flooded in full does, whatever the order of the questions.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/WalkGrid.h"
#include "engine/core/Core.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"

namespace {

// A 30 × 30 floor split by a wall with one gap, a block in the open and a pillar to stand in.
class WalkGridTest : public ::testing::Test {
protected:
    WalkGridTest() {
        engine.CreateEmptyScene();
        level = &engine.CreateObject("Level");
        Block({0, -0.5f, 0}, {30, 1, 30});
        Block({-4, 1, 0}, {22, 2, 1});  // the wall, from x = -15 to 7: the gap is x 7 … 15
        Block({5, 1, 8}, {4, 2, 4});
        Block({-8, 1, -8}, {2, 2, 2});
        level->AddComponent<NavMeshSurface>();
    }
    void Block(const glm::vec3& position, const glm::vec3& size) {
        GameObject& go = engine.CreateObject("Block", &level->transform());
        go.transform().SetPosition(position);
        go.AddComponent<BoxCollider>()->size = size;
    }
    static WalkGrid Grid() {
        WalkGrid grid;
        grid.Build({-15, -15}, {15, 15});
        return grid;
    }
    // Points over the whole floor, on the walls and blocks too, in a fixed order.
    static std::vector<glm::vec2> Points() {
        std::vector<glm::vec2> points;
        for (float z = -13.7f; z < 14.0f; z += 3.1f)
            for (float x = -13.3f; x < 14.0f; x += 2.9f) points.push_back({x, z});
        points.push_back({-8, -8});  // inside the pillar: off the walkable cells
        points.push_back({0, 0.2f});  // on the wall
        return points;
    }
    Engine engine;
    GameObject* level = nullptr;
};

TEST_F(WalkGridTest, AGridAskedAsItGoesAnswersAsOneSampledAndFloodedFirst) {
    WalkGrid full = Grid();
    while (!full.Prepare(7, {3, -4})) {
    }
    const glm::vec2 goals[] = {{10, -10}, {-10, 10}, {11, 12}, {-8, -8}};
    const std::vector<glm::vec2> points = Points();
    for (const glm::vec2& goal : goals) {
        WalkGrid asked = Grid();
        // The full grid floods all at once: its first question comes from a cell the goal cannot
        // be reached from (on the wall); the other one is asked from the nearest points outwards.
        full.Toward({0, 0.2f}, goal);
        std::vector<glm::vec2> byDistance = points;
        std::sort(byDistance.begin(), byDistance.end(), [&](const glm::vec2& a, const glm::vec2& b) {
            return glm::distance(a, goal) < glm::distance(b, goal);
        });
        for (const glm::vec2& from : byDistance) {
            const glm::vec2 a = full.Toward(from, goal);
            const glm::vec2 b = asked.Toward(from, goal);
            EXPECT_EQ(a, b) << "from " << from.x << "," << from.y << " to " << goal.x << "," << goal.y;
            EXPECT_EQ(full.Sees(from, goal), asked.Sees(from, goal));
            const glm::vec2 dir = glm::normalize(goal - from + glm::vec2(0.3f, 0.0f));
            EXPECT_EQ(full.Room(from, dir, 5.0f), asked.Room(from, dir, 5.0f));
        }
    }
}

TEST_F(WalkGridTest, TheWayRoundTheWallGoesThroughTheGapAndNothingIsSampledBeforeItIsAsked) {
    WalkGrid grid = Grid();
    EXPECT_EQ(grid.Sampled(), 0);
    EXPECT_TRUE(grid.Sees({-12, -5}, {-12, -10}));
    EXPECT_FALSE(grid.Sees({-12, -5}, {-12, 5})) << "the wall";
    EXPECT_LT(grid.Sampled(), 30) << "a look along a line samples only the cells under it";
    // Straight across the wall from its left end: the way leads right, to the gap.
    const glm::vec2 way = grid.Toward({-12, -5}, {-12, 5});
    EXPECT_GT(way.x, 0.5f);
    EXPECT_GT(grid.Sampled(), 30);
    // The rest in budgeted steps, and nothing asked before is sampled again.
    EXPECT_FALSE(grid.Prepare(10, {0, 0}));
    while (!grid.Prepare(100, {0, 0})) {
    }
    EXPECT_EQ(grid.Sampled(), 30 * 30);
}

}  // namespace
