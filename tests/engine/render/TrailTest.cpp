/*
 * Checks how trails collect, drop and rebuild their points, with an engine but no renderer. Time
 * advances only through Tick in steps of 0.02 s, so ages and counts are exact, and BuildGeometry
 * is called directly to inspect the vertices.
 */
#include <gtest/gtest.h>

#include "engine/core/Core.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/WeaponTrail.h"

TEST(TrailTest, PointsAgeOutAndClearForgetsThem) {
    Engine engine;
    engine.CreateEmptyScene();
    GameObject& go = engine.CreateObject("Bullet");
    auto* trail = go.AddComponent<TrailRenderer>();
    trail->time = 0.2f;
    trail->minVertexDistance = 0.5f;
    for (int i = 0; i < 10; ++i) {
        go.transform().SetPosition({static_cast<float>(i), 0, 0});
        engine.Tick(0.02f);
    }
    // Each step of 1 unit exceeds the minimum of 0.5, so each tick adds a point, and the oldest is
    // about 0.18 s old, still under 0.2.
    EXPECT_EQ(trail->PointCount(), 10u);
    go.transform().SetPosition({9.1f, 0, 0});  // below minVertexDistance: no new point
    engine.Tick(0.02f);
    EXPECT_EQ(trail->PointCount(), 10u);
    for (int i = 0; i < 12; ++i)
        engine.Tick(0.02f);
    // The point at x = 9 is by now about 0.26 s old and gone.
    EXPECT_EQ(trail->PointCount(), 1u) << "only the point just taken is younger than 0.2 s";
    trail->Clear();
    EXPECT_EQ(trail->PointCount(), 0u);

    std::vector<EffectVertex> out;
    trail->BuildGeometry({}, out);
    EXPECT_TRUE(out.empty());
}

TEST(TrailTest, WeaponTrailFollowsTheBladesScaleAndRestartsWhenSwitchedOn) {
    Engine engine;
    engine.CreateEmptyScene();
    GameObject& blade = engine.CreateObject("Blade");
    blade.transform().SetLocalScale({1, 15, 1});
    auto* trail = blade.AddComponent<WeaponTrail>();
    engine.Tick(0.02f);
    engine.Tick(0.02f);
    std::vector<EffectVertex> out;
    trail->BuildGeometry({}, out);
    // Two ticks give two samples, which make one quad: two triangles, six vertices.
    ASSERT_EQ(out.size(), 6u);
    float top = 0;
    for (const EffectVertex& v : out)
        top = std::max(top, v.position.y);
    EXPECT_NEAR(top, 15.0f, 1e-4f) << "tip offset (0, 1, 0) scaled by the blade";
    trail->SetEmission(false);
    engine.Tick(0.02f);
    EXPECT_EQ(trail->SampleCount(), 2u) << "kept to fade out";
    trail->SetEmission(true);
    EXPECT_EQ(trail->SampleCount(), 0u) << "a new band does not join the old one";
}
