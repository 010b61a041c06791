// Canvas scaling and anchored layout at several screen sizes, local scale about the pivot, and
// placement of world-anchored markers.
#include "UiFixture.h"

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/WorldAnchoredUI.h"

namespace {

struct ScreenCase {
    int width, height;
    float scale;     // expected pixels per canvas unit (match 0.5)
    Rect bottomBar;  // stretched across the bottom, 200 high, 40 inset
    Rect centreBox;  // pinned centre, 400 × 300, 50 above
};

class LayoutAtScreenSize : public UiFixture, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(LayoutAtScreenSize, AnchorsPivotsAndScaling) {
    const ScreenCase& c = GetParam();
    Screen::SetSize(c.width, c.height);
    EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-4f);
    EXPECT_NEAR(canvas->Size().x * c.scale, float(c.width), 1e-2f);

    GameObject& bar = Element("Bar", nullptr, {0, 1}, {1, 1}, {0.5f, 1}, {0, -40}, {-80, 200});
    GameObject& box = Element("Box", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -50}, {400, 300});
    // A child pinned to its parent's top-right corner, 20 units in.
    GameObject& badge = Element("Badge", &box, {1, 0}, {1, 0}, {1, 0}, {-20, 20}, {60, 60});

    const Rect b = bar.GetComponent<RectTransform>()->ScreenRect();
    ExpectRect(b, c.bottomBar.x, c.bottomBar.y, c.bottomBar.width, c.bottomBar.height);
    const Rect m = box.GetComponent<RectTransform>()->ScreenRect();
    ExpectRect(m, c.centreBox.x, c.centreBox.y, c.centreBox.width, c.centreBox.height);
    const Rect g = badge.GetComponent<RectTransform>()->ScreenRect();
    ExpectRect(g, m.x + m.width - 80 * c.scale, m.y + 20 * c.scale, 60 * c.scale, 60 * c.scale);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, LayoutAtScreenSize,
    ::testing::Values(
        // The reference itself: canvas units are pixels.
        ScreenCase{1080, 1920, 1.0f, {40, 1920 - 40 - 200, 1000, 200}, {340, 960 - 50 - 150, 400, 300}},
        // Same shape, smaller: everything at 2/3.
        ScreenCase{720,
                   1280,
                   2.0f / 3.0f,
                   {80.0f / 3, 1280 - 160.0f, 2000.0f / 3, 400.0f / 3},
                   {360 - 400.0f / 3, 640 - 100.0f / 3 - 100, 800.0f / 3, 200}},
        // Wider than the reference (scale √(4/3 · 1)): the bar stretches to the full width.
        ScreenCase{1440,
                   1920,
                   std::sqrt(1440.0f / 1080.0f),
                   {40 * std::sqrt(4.0f / 3), 1920 - 240 * std::sqrt(4.0f / 3),
                    1440 - 80 * std::sqrt(4.0f / 3), 200 * std::sqrt(4.0f / 3)},
                   {720 - 200 * std::sqrt(4.0f / 3), 960 - 200 * std::sqrt(4.0f / 3),
                    400 * std::sqrt(4.0f / 3), 300 * std::sqrt(4.0f / 3)}}),
    [](const auto& info) {
        return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
    });

// A landscape window follows landscapeMatch: with 1 the canvas keeps the reference's 1920 units of
// height, so a portrait layout stacked from the top and the centre keeps its spacing; portrait
// screens, and canvases that set none, keep matchWidthOrHeight.
TEST_F(UiFixture, ALandscapeScreenUsesTheLandscapeMatch) {
    struct Case {
        int width, height;
        float landscapeMatch;
        float canvasHeight;
    };
    const float mixed = 620.0f / std::sqrt((1100.0f / 1080.0f) * (620.0f / 1920.0f));
    for (const Case c : {Case{1100, 620, 1.0f, 1920.0f}, Case{1100, 620, -1.0f, mixed},
                         Case{540, 960, 1.0f, 960.0f / std::sqrt((540.0f / 1080.0f) * (960.0f / 1920.0f))}}) {
        Screen::SetSize(c.width, c.height);
        canvas->landscapeMatch = c.landscapeMatch;
        EXPECT_NEAR(canvas->Size().y, c.canvasHeight, 0.5f) << c.width << "x" << c.height << " " << c.landscapeMatch;
    }
}

TEST_F(UiFixture, LocalScaleScalesTheElementAndChildrenAboutThePivot) {
    GameObject& box = Element("Box", nullptr, {0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 100});
    GameObject& child = Element("Child", &box, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20});
    box.transform().SetLocalScale({2, 2, 1});
    ExpectRect(box.GetComponent<RectTransform>()->ScreenRect(), 100, 100, 400, 200);
    ExpectRect(child.GetComponent<RectTransform>()->ScreenRect(), 120, 120, 360, 160);
    // Pivot at the centre: grows both ways.
    auto* rt = box.GetComponent<RectTransform>();
    rt->pivot = {0.5f, 0.5f};
    box.transform().SetLocalScale({0.5f, 0.5f, 1});
    ExpectRect(rt->ScreenRect(), 100 - 50, 100 - 25, 100, 50);
}

TEST_F(UiFixture, WorldAnchoredMarkerFollowsTheProjectionAndHidesBehindTheCamera) {
    Screen::SetSize(540, 960);
    GameObject& cam = engine.CreateObject("Camera");
    cam.transform().SetPosition({0, 0, -10});
    cam.AddComponent<Camera>();
    GameObject& marker = Element("PlusOne", nullptr, {0, 0}, {0, 0}, {0.5f, 0.5f}, {0, 0}, {100, 50});
    marker.AddComponent<Image>();
    auto* anchor = marker.AddComponent<WorldAnchoredUI>();
    marker.transform().SetPosition({0, 0, 0});
    const Rect r = marker.GetComponent<RectTransform>()->ScreenRect();
    EXPECT_NEAR(r.Center().x, 270.0f, 0.05f);
    EXPECT_NEAR(r.Center().y, 480.0f, 0.05f);
    EXPECT_NEAR(r.width, 100.0f * canvas->ScaleFactor(), 0.01f);

    // Above the centre on screen when raised in the world.
    anchor->worldOffset = {0, 3, 0};
    EXPECT_LT(marker.GetComponent<RectTransform>()->ScreenRect().Center().y, 480.0f - 10.0f);

    ui->BuildDrawList();
    EXPECT_EQ(ui->DrawList().QuadCount(), 1u);
    marker.transform().SetPosition({0, 0, -20});  // behind the camera
    ui->BuildDrawList();
    EXPECT_EQ(ui->DrawList().QuadCount(), 0u);
}

}  // namespace
