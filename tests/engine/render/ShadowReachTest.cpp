// Shadow casters outside the view: drawn into the shadow map only when their shadow can fall on
// something in view, and the frame is the same as drawing every caster.
#include "RenderFixture.h"

namespace {

struct ReachCase {
    const char* name;
    const char* what;
    glm::vec3 post;     // a tall post out of the camera's view
    bool shadowInView;  // the low sun (travelling towards +X) lays its shadow across the visible ground
};

class ShadowReach : public RenderFixture, public ::testing::WithParamInterface<ReachCase> {};

TEST_P(ShadowReach, OffScreenCasterIsDrawnExactlyWhenItsShadowReachesTheView) {
    const ReachCase c = GetParam();
    AddCamera({0, 10, -4}, {0, 0, 0}, 40.0f);
    Light& sun = AddLight({20, 90, 0});  // low, travelling towards +X: long shadows
    sun.shadowDistance = 80;
    AddShape(PrimitiveType::Plane, {0, 0, 0}, Colour({0.8f, 0.8f, 0.8f, 1}), {6, 1, 6});
    MeshRenderer& post =
        AddShape(PrimitiveType::Box, c.post + glm::vec3(0, 3, 0), Colour({0.8f, 0.3f, 0.3f, 1}), {1, 6, 1});

    renderer->SetReferenceDrawing(true);
    Frame();
    const std::vector<uint8_t> reference = pixels;
    const int everyCaster = renderer->Stats().shadowCasters;
    renderer->SetReferenceDrawing(false);
    Frame();
    EXPECT_EQ(pixels, reference) << c.what << ": the frame differs from drawing every caster";
    EXPECT_EQ(renderer->Stats().shadowCasters, everyCaster - (c.shadowInView ? 0 : 1)) << c.what;
    EXPECT_EQ(renderer->Stats().meshInstances, 1) << c.what << ": only the ground is in view";
    EXPECT_EQ(everyCaster, 2) << c.what << ": the post lies in the light's box";

    // The shadow really is in the picture when it should be: the post moved far away clears it.
    const Rgb centre = Mean(0.3f, 0.45f, 0.7f, 0.55f);
    post.transform().SetPosition({500, 3, 500});
    Frame();
    const Rgb without = Mean(0.3f, 0.45f, 0.7f, 0.55f);
    if (c.shadowInView) {
        EXPECT_LT(centre.Luma(), without.Luma() - 0.05f) << c.what << ": the post's shadow crosses the view";
    } else {
        EXPECT_NEAR(centre.Luma(), without.Luma(), 0.005f) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Posts, ShadowReach,
    ::testing::Values(ReachCase{"West", "west of the view, its shadow thrown across it", {-14, 0, 0}, true},
                      ReachCase{"East", "east of the view, its shadow thrown away from it", {14, 0, 0}, false},
                      ReachCase{"Behind", "behind the camera, beside the shadow's path", {-14, 0, -25}, false}),
    [](const ::testing::TestParamInfo<ReachCase>& info) { return std::string(info.param.name); });

}  // namespace
