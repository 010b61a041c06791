// Blocks between the camera and the player draw see-through while they hide the player, and exactly
// as before once they no longer do.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Core.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "player/BlockFader.h"
#include "player/PlayerTypes.h"

namespace {

class BlockFaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterPlayerTypes();
        engine.AddSystem(std::make_unique<PhysicsWorld>());
        engine.CreateEmptyScene("Fade");
        camera = &engine.CreateObject("Camera").transform();
        camera->SetPosition({0, 10, -10});
        player = &engine.CreateObject("Player").transform();
        fader = engine.CreateObject("Fader").AddComponent<BlockFader>();
        fader->cameraTransform = camera;
        fader->target = player;
        blockMaterial = std::make_shared<Material>();
        blockMaterial->baseColor = {1.0f, 0.4f, 0.6f, 1.0f};
    }
    // A block as the levels place them: the collider on the object, the mesh on a child.
    MeshRenderer& Block(const char* name, glm::vec3 at, int layer = 0) {
        GameObject& go = engine.CreateObject(name);
        go.SetLayer(layer);
        go.transform().SetPosition(at);
        go.AddComponent<BoxCollider>()->size = glm::vec3(2.0f);
        MeshRenderer* r = engine.CreateObject("Mesh", &go.transform()).AddComponent<MeshRenderer>();
        r->material = blockMaterial;
        return *r;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.Tick(1.0f / 60.0f);
    }
    Engine engine;
    Transform* camera = nullptr;
    Transform* player = nullptr;
    BlockFader* fader = nullptr;
    std::shared_ptr<Material> blockMaterial;
};

}  // namespace

TEST_F(BlockFaderTest, BlocksInTheWayFadeAndComeBackExactlyAsTheyWere) {
    // Two blocks on the line from the camera to the player's chest, one beside it, one in the way
    // on another layer.
    MeshRenderer& near = Block("Near", {0, 7, -7});
    MeshRenderer& far = Block("Far", {0, 4, -4});
    MeshRenderer& beside = Block("Beside", {6, 4, -4});
    MeshRenderer& enemy = Block("Enemy", {0, 5.5f, -5.5f}, 10);
    Frames(3);
    EXPECT_EQ(fader->FadedCount(), 2);
    for (MeshRenderer* r : {&near, &far}) {
        ASSERT_TRUE(fader->IsFaded(*r));
        EXPECT_NE(r->material, blockMaterial) << "a copy of its own";
        EXPECT_EQ(r->material->blend, BlendMode::Transparent);
        EXPECT_NEAR(r->material->baseColor.a, 0.3f, 1e-6f);
        EXPECT_EQ(glm::vec3(r->material->baseColor), glm::vec3(blockMaterial->baseColor));
    }
    EXPECT_FALSE(fader->IsFaded(beside));
    EXPECT_FALSE(fader->IsFaded(enemy)) << "only the masked layers fade";
    EXPECT_EQ(blockMaterial->blend, BlendMode::Opaque) << "the shared material is untouched";
    EXPECT_EQ(blockMaterial->baseColor.a, 1.0f);

    // The player walks out from behind them.
    player->SetPosition({-10, 0, 0});
    Frames(2);
    EXPECT_EQ(fader->FadedCount(), 0);
    EXPECT_EQ(near.material, blockMaterial);
    EXPECT_EQ(far.material, blockMaterial);
}

TEST_F(BlockFaderTest, ABlockStillInTheWayStaysFadedWithoutANewCopyEachFrame) {
    MeshRenderer& block = Block("Block", {0, 5, -5});
    Frames(2);
    ASSERT_TRUE(fader->IsFaded(block));
    const std::shared_ptr<Material> copy = block.material;
    Frames(10);
    EXPECT_EQ(block.material, copy);
    fader->SetEnabled(false);  // switched off: everything as it was
    EXPECT_EQ(block.material, blockMaterial);
}
