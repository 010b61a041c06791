// The saber's slicing hook: one "SwordHit" from the world pool at every cut, at the cut point.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Core.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MeshRenderer.h"
#include "engine/slicing/Sliceable.h"
#include "engine/slicing/Slicer.h"
#include "player/SwordHitOnCut.h"
#include "pools/Pool.h"

namespace {

// Cuts two crates with a slicer that has the hook beside it and looks in the pool for the effect
// of each cut. The pool is filled while its object is off, so its start-up finds the entry and
// makes both copies before the first cut.
TEST(SwordHitOnCut, EveryCutShowsASwordHitFromThePoolAtTheCutPoint) {
    Engine engine;
    engine.AddSystem(std::make_unique<PhysicsWorld>());
    engine.CreateEmptyScene();
    std::unique_ptr<Scene> templates = Engine::CreateTemplateScene("Templates");
    GameObject& hitTemplate = templates->CreateObject("SwordHit");
    GameObject& poolObject = engine.CreateObject("Pool");
    poolObject.SetActive(false);
    poolObject.AddComponent<Pool>()->itemsToPool = {{&hitTemplate, 2, false}};
    poolObject.SetActive(true);

    GameObject& saber = engine.CreateObject("Saber");
    Slicer* slicer = saber.AddComponent<Slicer>();
    saber.AddComponent<SwordHitOnCut>();
    for (int i = 0; i < 2; ++i) {
        GameObject& crate = engine.CreateObject("Crate");
        crate.transform().SetPosition({i * 4.0f, 1, 0});
        crate.AddComponent<MeshRenderer>()->mesh = Mesh::CreatePrimitive(PrimitiveType::Box);
        crate.AddComponent<BoxCollider>();
        ASSERT_TRUE(slicer->Cut(*crate.AddComponent<Sliceable>(), {i * 4.0f, 1.25f, 0}, {0, 1, 0}));
        // The effect of the first cut is still active at the second, so the second must take the
        // next copy, which is why index i matches the cut. The cut height 1.25 differs from the
        // crate's 1, separating cut point from centre.
        GameObject* effect = Pool::Instance->pooledObjects().At(i);
        EXPECT_TRUE(effect->ActiveSelf()) << "cut " << i;
        EXPECT_NEAR(glm::distance(effect->transform().Position(), glm::vec3(i * 4.0f, 1.25f, 0)), 0.0f, 1e-4f);
    }
}

}  // namespace
