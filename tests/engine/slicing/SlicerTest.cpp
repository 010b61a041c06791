// The slicing component: a cut hides the prop and drops two pieces that are bodies, the hook hears of
// every cut, pieces can be cut again down to the minimum size, the pool never grows past its capacity,
// and the blade's trigger cuts what it passes through.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Core.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/slicing/MeshSlicer.h"
#include "engine/slicing/Sliceable.h"
#include "engine/slicing/SlicedPiece.h"
#include "engine/slicing/Slicer.h"

namespace {

class SlicerTest : public ::testing::Test {
protected:
    SlicerTest() {
        engine.AddSystem(std::make_unique<PhysicsWorld>());
        engine.CreateEmptyScene();
        GameObject& blade = engine.CreateObject("Blade");
        blade.AddComponent<Rigidbody>()->isKinematic = true;
        auto* box = blade.AddComponent<BoxCollider>();
        box->isTrigger = true;
        box->size = {3, 3, 0.2f};  // a flat blade; its plane's normal is its local Z
        slicer = blade.AddComponent<Slicer>();
        slicer->onCut = [this](const glm::vec3& point, const glm::vec3& normal) { cuts.push_back({point, normal}); };
        blade.transform().SetPosition({0, 50, 0});  // out of the way
    }

    Sliceable& Crate(const std::string& name, glm::vec3 at, glm::vec3 scale = glm::vec3(1.0f)) {
        GameObject& go = engine.CreateObject(name);
        go.SetLayer(20);
        go.transform().SetPosition(at);
        go.transform().SetLocalScale(scale);
        auto* r = go.AddComponent<MeshRenderer>();
        r->mesh = Mesh::CreatePrimitive(PrimitiveType::Box);
        go.AddComponent<BoxCollider>();
        return *go.AddComponent<Sliceable>();
    }

    std::vector<GameObject*> ActivePieces() const {
        std::vector<GameObject*> out;
        for (GameObject* go : slicer->Pieces())
            if (go->ActiveSelf())
                out.push_back(go);
        return out;
    }

    struct CutSeen {
        glm::vec3 point, normal;
    };
    Engine engine;
    Slicer* slicer = nullptr;
    std::vector<CutSeen> cuts;
};

TEST_F(SlicerTest, ACutHidesThePropAndDropsTwoClosedPiecesThatFallAndTumble) {
    Sliceable& crate = Crate("Crate", {2, 3, 1}, {1.2f, 1.2f, 1.2f});
    ASSERT_TRUE(slicer->Cut(crate, {2, 3.2f, 1}, {0.3f, 1, 0}));
    EXPECT_FALSE(crate.gameObject().ActiveSelf());
    ASSERT_EQ(cuts.size(), 1u) << "the hook hears of the cut";
    EXPECT_NEAR(glm::dot(cuts[0].point - glm::vec3(2, 3.2f, 1), cuts[0].normal), 0.0f, 1e-4f) << "on the plane";
    const std::vector<GameObject*> pieces = ActivePieces();
    ASSERT_EQ(pieces.size(), 2u);
    float volume = 0.0f;
    for (GameObject* piece : pieces) {
        const Mesh* mesh = piece->GetComponent<MeshRenderer>()->DrawnMesh();
        volume += MeshSlicer::Volume(*mesh) * 1.2f * 1.2f * 1.2f;
        EXPECT_EQ(piece->Layer(), 20);
        auto* body = piece->GetComponent<Rigidbody>();
        EXPECT_FALSE(body->isKinematic);
        EXPECT_GT(body->mass, 0.05f);
        EXPECT_TRUE(piece->GetComponent<MeshCollider>()->IsInWorld());
        EXPECT_EQ(piece->GetComponent<MeshCollider>()->sharedMesh->TriangleCount(), mesh->TriangleCount());
    }
    EXPECT_NEAR(volume, 1.2f * 1.2f * 1.2f, 1e-3f);
    const float y0 = pieces[0]->transform().Position().y, y1 = pieces[1]->transform().Position().y;
    const glm::quat turn0 = pieces[0]->transform().Rotation();
    for (int i = 0; i < 72; ++i)
        engine.Tick(1.0f / 60.0f);
    EXPECT_LT(pieces[0]->transform().Position().y, y0 - 0.5f) << "falls";
    EXPECT_LT(pieces[1]->transform().Position().y, y1 - 0.5f) << "falls";
    EXPECT_LT(std::abs(glm::dot(pieces[0]->transform().Rotation(), turn0)), 0.9999f) << "tumbles";
    EXPECT_NE(pieces[0]->transform().Position().x, pieces[1]->transform().Position().x) << "pushed apart";
}

TEST_F(SlicerTest, PiecesAreCutAgainDownToTheMinimumSizeAndTakenBackAfterTheirLifetime) {
    Sliceable& crate = Crate("Crate", {0, 3, 0});
    crate.minimumSize = 0.3f;  // halves of at least 0.027 cubic units
    crate.pieceLifetime = 1.0f;
    ASSERT_TRUE(slicer->Cut(crate, {0, 3, 0}, {0, 1, 0}));
    Sliceable* half = ActivePieces()[0]->GetComponent<Sliceable>();
    EXPECT_EQ(half->minimumSize, 0.3f);
    ASSERT_TRUE(slicer->Cut(*half, half->transform().Position(), {1, 0, 0})) << "a half is cut again";
    EXPECT_EQ(ActivePieces().size(), 3u);
    Sliceable* quarter = nullptr;
    for (GameObject* go : ActivePieces())
        if (MeshSlicer::Volume(*go->GetComponent<MeshRenderer>()->DrawnMesh()) < 0.3f)
            quarter = go->GetComponent<Sliceable>();
    ASSERT_NE(quarter, nullptr);
    // A quarter of 0.25 split at a tenth of its depth would leave 0.025 < 0.027: refused.
    const glm::vec3 c = quarter->gameObject().GetComponent<MeshRenderer>()->WorldBounds().center;
    const glm::vec3 extents = quarter->gameObject().GetComponent<MeshRenderer>()->WorldBounds().extents;
    EXPECT_FALSE(slicer->Cut(*quarter, c + glm::vec3(0, 0, extents.z * 0.8f), {0, 0, 1}));
    EXPECT_TRUE(quarter->gameObject().ActiveSelf());
    EXPECT_EQ(cuts.size(), 2u) << "no effect for a refused cut";
    for (int i = 0; i < 70; ++i)
        engine.Tick(1.0f / 60.0f);
    EXPECT_TRUE(ActivePieces().empty()) << "every piece taken back after its lifetime";
}

TEST_F(SlicerTest, ThePoolNeverGrowsPastItsCapacity) {
    slicer->pieceCapacity = 4;
    for (int i = 0; i < 10; ++i) {
        Sliceable& crate = Crate("Crate" + std::to_string(i), {i * 3.0f, 3, 0});
        ASSERT_TRUE(slicer->Cut(crate, {i * 3.0f, 3, 0}, {0, 1, 0})) << i;
        EXPECT_LE(slicer->Pieces().size(), 4u);
        EXPECT_EQ(ActivePieces().size(), i == 0 ? 2u : 4u) << "the oldest pieces are taken back early";
    }
    EXPECT_EQ(cuts.size(), 10u);
}

TEST_F(SlicerTest, APlaneStartingAtTheBladesEdgeIsMovedIntoThePropKeepingItsAngle) {
    Sliceable& crate = Crate("Crate", {0, 1, 0}, {2, 2, 2});
    const glm::vec3 n = glm::normalize(glm::vec3(0, 1, 1));
    // Through the crate already: unchanged. Beyond its top edge: moved back to 0.6 of its half depth.
    const glm::vec3 inside = Slicer::IntoProp(crate, {0, 1.2f, 0}, n);
    EXPECT_NEAR(glm::distance(inside, glm::vec3(0, 1.2f, 0)), 0.0f, 1e-5f);
    const glm::vec3 moved = Slicer::IntoProp(crate, {0, 5, 0}, n);
    EXPECT_NEAR(glm::dot(moved - glm::vec3(0, 1, 0), n), 0.6f * glm::dot(n, glm::vec3(1, 1, 1)), 1e-4f);
    EXPECT_NEAR(glm::length(glm::cross(moved - glm::vec3(0, 5, 0), n)), 0.0f, 1e-4f) << "along the normal";
}

TEST_F(SlicerTest, TheBladesTriggerCutsWhatItPassesThroughOnce) {
    Sliceable& crate = Crate("Crate", {0, 1, 0});
    slicer->transform().SetPosition({0, 1.2f, -3});
    engine.Tick(1.0f / 60.0f);
    EXPECT_TRUE(crate.gameObject().ActiveSelf());
    slicer->transform().SetPosition({0, 1.2f, 0});  // the flat blade through the crate, level
    slicer->transform().SetLocalEulerAngles({90, 0, 0});
    engine.Tick(1.0f / 60.0f);
    engine.Tick(1.0f / 60.0f);
    EXPECT_FALSE(crate.gameObject().ActiveSelf());
    ASSERT_EQ(cuts.size(), 1u) << "the pieces born on the blade are not cut at once";
    EXPECT_NEAR(cuts[0].point.y, 1.2f, 1e-3f);
    EXPECT_NEAR(std::abs(cuts[0].normal.y), 1.0f, 1e-4f);
}

// Pieces come back from the pool for later cuts: a piece used again collides with the shape of its new
// half, not of the half it was before (which, placed on the new one, sank it into the floor), and a
// refused cut leaves the pieces in play as they are.
TEST_F(SlicerTest, APieceUsedAgainRestsOnTheFloorByItsNewShapeAndARefusedCutReshapesNothing) {
    GameObject& floor = engine.CreateObject("Floor");
    floor.transform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<BoxCollider>()->size = {60, 1, 60};
    slicer->pieceCapacity = 2;
    Sliceable& first = Crate("First", {0, 0.5f, 0});
    first.pieceLifetime = 0.5f;
    ASSERT_TRUE(slicer->Cut(first, {0, 0.5f, 0}, {0, 1, 0}));  // a top and a bottom half
    for (int i = 0; i < 60; ++i)
        engine.Tick(1.0f / 60.0f);
    ASSERT_TRUE(ActivePieces().empty());

    Sliceable& second = Crate("Second", {10, 0.5f, 0});
    second.pieceLifetime = 10.0f;
    ASSERT_TRUE(slicer->Cut(second, {10, 0.5f, 0}, {1, 0, 0}));  // a left and a right half, full height
    for (int i = 0; i < 180; ++i)
        engine.Tick(1.0f / 60.0f);
    for (GameObject* piece : ActivePieces()) {
        const Bounds drawn = piece->GetComponent<MeshRenderer>()->WorldBounds();
        EXPECT_NEAR(drawn.center.y - drawn.extents.y, 0.0f, 0.1f) << piece->Name() << " rests on the floor";
    }

    std::vector<uint32_t> versions;
    for (GameObject* piece : ActivePieces())
        versions.push_back(piece->GetComponent<MeshRenderer>()->DrawnMesh()->Version());
    Sliceable& third = Crate("Third", {-10, 0.5f, 0});
    third.minimumSize = 0.5f;
    EXPECT_FALSE(slicer->Cut(third, {-10, 0.5f, 0.45f}, {0, 0, 1})) << "a twentieth is under the minimum size";
    ASSERT_EQ(ActivePieces().size(), 2u);
    for (size_t k = 0; k < versions.size(); ++k)
        EXPECT_EQ(ActivePieces()[k]->GetComponent<MeshRenderer>()->DrawnMesh()->Version(), versions[k])
            << "a piece in play reshaped by a refused cut";
}

}  // namespace
