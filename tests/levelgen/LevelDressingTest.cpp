// Level dressing: ground tiling from the plane's scale, and the mesh merger (first piece's material,
// inactive pieces left alone, the merged mesh and its collider over the hidden pieces, broken content
// reported with the parent put back).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "levelgen/GroundTextureArranger.h"
#include "levelgen/MeshMerger.h"

namespace {

// Checks two components that dress a level: one tiles a ground material from its object's scale,
// the other merges the box pieces below it into a single mesh. Each test builds a small hierarchy
// in a fresh engine and then adds the component under test last. Nothing ticks the engine, so the
// work must be finished when AddComponent or SetActive returns, and anything the component reads
// has to be in place before that. The fixture supplies a shared box mesh and two coloured
// materials, so results can be compared by pointer, colour and triangle count.
std::shared_ptr<Material> Colored(const std::string& name, glm::vec4 color) {
    auto m = std::make_shared<Material>();
    m->path = name;
    m->baseColor = color;
    return m;
}

class DressingTest : public ::testing::Test {
protected:
    // The physics system is registered for the raycasts in the merge test. Members are initialised
    // before this body runs, so the engine is ready here.
    DressingTest() {
        engine.AddSystem(std::make_unique<PhysicsWorld>());
        engine.CreateEmptyScene();
    }

    // A box piece with a mesh holder, a renderer and a box collider (any of them can be left out).
    GameObject& Piece(const std::string& name, Transform& parent, glm::vec3 position, glm::vec3 scale,
                      std::shared_ptr<Material> material, bool renderer = true, bool collider = true) {
        // The parent sets the path that error messages quote, and position and scale are local to
        // it, so a piece nested in a scaled one inherits that scale.
        GameObject& go = engine.CreateObject(name, &parent);
        go.transform().SetLocalPosition(position);
        go.transform().SetLocalScale(scale);
        // Every piece shares one mesh, so a merge of n pieces must hold n times its triangles and
        // vertices.
        go.AddComponent<MeshFilter>()->mesh = box;
        // With renderer false the material argument is simply dropped.
        if (renderer)
            go.AddComponent<MeshRenderer>()->SetSharedMaterial(std::move(material));
        if (collider)
            go.AddComponent<BoxCollider>();
        return go;
    }

    Engine engine;
    std::shared_ptr<Mesh> box = Mesh::CreatePrimitive(PrimitiveType::Box);
    std::shared_ptr<Material> red = Colored("red", {1, 0, 0, 1});
    std::shared_ptr<Material> blue = Colored("blue", {0, 0, 1, 1});
};

TEST_F(DressingTest, GroundTilingFollowsThePlaneScaleOnItsOwnMaterialCopy) {
    struct Case {
        glm::vec3 scale;
        glm::vec2 tiling;
    };
    // Tiling is 0.4 per unit of x and z scale, and y plays no part: {1.6, 3, 20} gives 1.6 * 0.4 =
    // 0.64 and 20 * 0.4 = 8.
    const Case cases[] = {{{10, 1, 5}, {4, 2}}, {{2.5f, 1, 2.5f}, {1, 1}}, {{1.6f, 3, 20}, {0.64f, 8}}};
    auto shared = Colored("ground", {1, 1, 1, 1});
    shared->mainTexture = Texture::Solid({1, 1, 1, 1});
    // No case expects 7 by 7, so a tiling left at the shared value cannot pass. One material
    // serves all the cases, so a write to it in any of them shows in the check after the loop.
    shared->mainTextureScale = {7, 7};
    for (const Case& c : cases) {
        GameObject& plane = engine.CreateObject("Plane");
        plane.transform().SetLocalScale(c.scale);
        auto* renderer = plane.AddComponent<MeshRenderer>();
        renderer->SetSharedMaterial(shared);
        // The renderer already has its material here; the arranger reads it while being added.
        plane.AddComponent<GroundTextureArranger>();
        const glm::vec2 tiling = renderer->material->GetTextureScale("_MainTex");
        EXPECT_NEAR(tiling.x, c.tiling.x, 1e-5f) << c.scale.x;
        EXPECT_NEAR(tiling.y, c.tiling.y, 1e-5f) << c.scale.z;
        EXPECT_NE(renderer->material, shared);
        EXPECT_EQ(renderer->material->mainTexture, shared->mainTexture);
    }
    EXPECT_EQ(shared->mainTextureScale, glm::vec2(7, 7)) << "the shared material is left alone";
}

TEST_F(DressingTest, GroundArrangerWithoutRendererSaysWhere) {
    // The sink must exist before the arranger is added, because the error is logged during
    // AddComponent.
    MemoryLogSink log;
    GameObject& level = engine.CreateObject("Level");
    engine.CreateObject("Ground", &level.transform()).AddComponent<GroundTextureArranger>();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "'Level/Ground' has no MeshRenderer"));
}

TEST_F(DressingTest, MergedMeshLiesOverTheHiddenPiecesWithTheFirstPiecesMaterial) {
    GameObject& level = engine.CreateObject("Level");
    // An offset parent makes a difference between world and local space visible: at the origin, a
    // parent that was never put back would go unnoticed.
    level.transform().SetPosition({5, 0, -3});
    GameObject& statics = engine.CreateObject("Static", &level.transform());
    GameObject& a = Piece("A", statics.transform(), {0, 0.5f, 0}, {2, 1, 2}, red);
    // A's scale of {2, 1, 2} turns B's local offset {1, 1, 0} into {2, 1, 0}, so B is centred at
    // {7, 1.5, -3} in the world with a world scale of 1 on each axis.
    GameObject& b = Piece("B", a.transform(), {1, 1, 0}, {0.5f, 1, 0.5f}, blue);  // nested, scaled by A
    b.transform().SetLocalEulerAngles({0, 30, 0});
    GameObject& off = Piece("Off", statics.transform(), {0, 0, 9}, {1, 1, 1}, blue);
    // Switched off before the merger is added, since the merger picks its pieces at that moment.
    off.SetActive(false);
    const Bounds before = a.GetComponent<MeshRenderer>()->WorldBounds();

    statics.AddComponent<MeshMerger>();

    EXPECT_EQ(level.transform().Position(), glm::vec3(5, 0, -3)) << "the parent is back";
    for (GameObject* piece : {&a, &b}) {
        EXPECT_FALSE(piece->GetComponent<MeshRenderer>()->Enabled()) << piece->Name();
        EXPECT_FALSE(piece->GetComponent<BoxCollider>()->Enabled()) << piece->Name();
    }
    // Enabled is the component's own flag, so it can be true although the object is inactive.
    EXPECT_TRUE(off.GetComponent<MeshRenderer>()->Enabled());
    EXPECT_TRUE(off.GetComponent<BoxCollider>()->Enabled());
    EXPECT_EQ(off.GetComponent<MeshRenderer>()->material, blue);

    auto* merged = statics.GetComponent<MeshRenderer>();
    ASSERT_NE(merged, nullptr);
    ASSERT_NE(merged->material, nullptr);
    EXPECT_NE(merged->material, red) << "a copy";
    EXPECT_EQ(merged->material->baseColor, red->baseColor);
    const Mesh* mesh = merged->DrawnMesh();
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->TriangleCount(), 2 * box->TriangleCount()) << "the inactive piece stays out";
    EXPECT_EQ(statics.GetComponent<MeshFilter>()->mesh.get(), mesh);

    // Vertex by vertex, the merged mesh at the merger's placement lies where each piece's box lies.
    const glm::mat4 mergerToWorld = statics.transform().LocalToWorldMatrix();
    const size_t n = box->vertices.size();
    for (size_t p = 0; p < 2; ++p) {
        const glm::mat4 pieceToWorld = (p == 0 ? a : b).transform().LocalToWorldMatrix();
        for (size_t i = 0; i < n; ++i) {
            const glm::vec3 want = pieceToWorld * glm::vec4(box->vertices[i].position, 1);
            // Pieces are expected one after another, A's n vertices and then B's, each in the
            // box's own order; p * n is where piece p starts.
            const glm::vec3 got = mergerToWorld * glm::vec4(mesh->vertices[p * n + i].position, 1);
            ASSERT_NEAR(glm::distance(want, got), 0.0f, 1e-5f) << "piece " << p << " vertex " << i;
        }
    }
    // A's underside is the lowest point of both pieces, so the merged bounds must share its
    // minimum y.
    EXPECT_NEAR(merged->WorldBounds().Min().y, before.Min().y, 1e-5f);

    // One mesh collider, shaped by the merged mesh: rays find the top of A and of B where they stand.
    auto* collider = statics.GetComponent<MeshCollider>();
    ASSERT_NE(collider, nullptr);
    EXPECT_EQ(collider->sharedMesh->TriangleCount(), mesh->TriangleCount());
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({4, 10, -3}, {0, -1, 0}, 20.0f, hit));
    // The pieces' box colliders are disabled, so the merged collider has to be the one that
    // answers.
    EXPECT_EQ(hit.collider, collider);
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-3f);
    ASSERT_TRUE(Physics::Raycast({7, 10, -3}, {0, -1, 0}, 20.0f, hit));
    EXPECT_NEAR(hit.point.y, 2.0f, 1e-3f) << "B's top, 1.5 above A's centre";
}

TEST_F(DressingTest, MergerSwitchedOffLeavesThePiecesAlone) {
    GameObject& statics = engine.CreateObject("Static");
    // Being inactive keeps the merger from running before it can be disabled; reactivating the
    // object then shows that a disabled merger stays idle.
    statics.SetActive(false);
    GameObject& piece = Piece("A", statics.transform(), {0, 0, 0}, {1, 1, 1}, red);
    statics.AddComponent<MeshMerger>()->SetEnabled(false);
    statics.SetActive(true);
    EXPECT_TRUE(piece.GetComponent<MeshRenderer>()->IsActiveAndEnabled());
    EXPECT_EQ(statics.GetComponent<MeshRenderer>(), nullptr);
}

TEST_F(DressingTest, BrokenMergerIsReportedWithItsPathAndPutsTheParentBack) {
    enum class Fault { NoPiece, NoRenderer, NoCollider };
    struct Case {
        Fault fault;
        const char* message;
    };
    const Case cases[] = {
        {Fault::NoPiece, "MeshMerger on 'Level/Static': no active object with a mesh below it"},
        {Fault::NoRenderer, "piece 'Level/Static/Bad' has no MeshRenderer"},
        {Fault::NoCollider, "piece 'Level/Static/Bad' has no collider"},
    };
    for (const Case& c : cases) {
        // A new scene for each case keeps objects of the previous one out of the hierarchy being
        // tested.
        engine.CreateEmptyScene();
        MemoryLogSink log;
        GameObject& level = engine.CreateObject("Level");
        level.transform().SetPosition({0, 2, 40});
        GameObject& statics = engine.CreateObject("Static", &level.transform());
        GameObject* good = nullptr;
        if (c.fault != Fault::NoPiece) {
            good = &Piece("Good", statics.transform(), {0, 0, 0}, {1, 1, 1}, red);
            // Bad follows Good, so a merger that hid pieces while still checking them would
            // already have switched Good's renderer off when it reached the fault.
            Piece("Bad", statics.transform(), {2, 0, 0}, {1, 1, 1}, red, c.fault != Fault::NoRenderer,
                  c.fault != Fault::NoCollider);
        }
        statics.AddComponent<MeshMerger>();
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.message)) << c.message;
        EXPECT_EQ(level.transform().Position(), glm::vec3(0, 2, 40)) << c.message;
        // A failed merge must not leave a renderer behind on the merger's object.
        EXPECT_EQ(statics.GetComponent<MeshRenderer>(), nullptr) << c.message;
        if (good) {
            EXPECT_TRUE(good->GetComponent<MeshRenderer>()->Enabled()) << "nothing half merged";
        }
    }
}

}  // namespace
