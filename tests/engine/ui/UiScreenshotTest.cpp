// The user interface drawn over a 3D frame through the offscreen renderer: a rounded panel with a
// title, a slider and a button, plus an overlay label. Saved as PNG (BOOM_RENDER_OUT, else /tmp)
// and checked for what a person would see: the panel's colour in its middle, ink in the text boxes,
// the slider filled to its value, the button's colour behind its label.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GUI.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTypes.h"

namespace {

// Draws in immediate mode, without a RectTransform or a canvas. Its strip is 2% of the screen
// height in whole pixels: 640 * 2 / 100 = 12 rows, the same sum the test uses to find it again.
class FpsLabel final : public Component {
public:
    void OnGUI() override {
        const int h = Screen::Height() * 2 / 100;
        GUIStyle style;
        style.fontSize = h;
        style.normal.textColor = {0, 1, 0, 1};
        GUI::Label(Rect(0, 0, float(Screen::Width()), float(h)), "16.7 ms (60 fps)", style);
    }
};

// A frame read back as four bytes per pixel, row by row, addressed with the same coordinates as
// the screen rectangles.
struct Shot {
    std::vector<uint8_t> pixels;
    glm::ivec2 size{0};
    // Cuts the point down to a whole pixel and drops the fourth byte. With a width of 360, (10, 2)
    // starts at byte (2 * 360 + 10) * 4 = 2920. There is no range check, so the point must lie
    // inside the image.
    glm::vec3 At(glm::vec2 p) const {
        const size_t i = (size_t(p.y) * size_t(size.x) + size_t(p.x)) * 4;
        return glm::vec3(pixels[i], pixels[i + 1], pixels[i + 2]) / 255.0f;
    }
    // Share of pixels in a screen rectangle that differ from a colour (ink of a text on it).
    float Ink(const Rect& r, glm::vec3 background) const {
        // A pixel counts as ink only when its RGB distance from the background exceeds 0.25, which
        // leaves out faintly blended glyph edges. An empty rectangle gives 0 instead of dividing
        // by zero.
        int n = 0, ink = 0;
        for (int y = int(r.y); y < int(r.y + r.height); ++y) {
            for (int x = int(r.x); x < int(r.x + r.width); ++x) {
                ++n;
                if (glm::length(At({x, y}) - background) > 0.25f)
                    ++ink;
            }
        }
        return n ? float(ink) / float(n) : 0.0f;
    }
};

// Compares by RGB distance on a 0 to 1 scale: 0.08 allows about 20 of 255 steps if a single
// channel is off. A miss doesn't stop the test, so one run reports every wrong colour.
void ExpectColour(glm::vec3 got, glm::vec3 want, const char* what) {
    EXPECT_LT(glm::length(got - want), 0.08f) << what << ": got " << got.r << " " << got.g << " " << got.b;
}

TEST(UiScreenshot, PanelTextSliderAndButton) {
    RegisterRenderTypes();
    RegisterUiTypes();
    Engine engine;
    RenderOptions o;
    o.width = 360;
    o.height = 640;
    std::string error;
    // A null result means that no renderer could be made on this machine, so the test is skipped
    // rather than failed.
    auto rs = RenderSystem::Create(o, error);
    if (!rs)
        GTEST_SKIP() << "no offscreen GL: " << error;
    // The engine takes ownership here; the reference is kept for reading the frame back at the
    // end.
    RenderSystem& renderer = engine.AddSystem(std::move(rs));
    engine.AddSystem(std::make_unique<Input>());
    engine.AddSystem(std::make_unique<UiSystem>());
    engine.renderingEnabled = true;
    engine.CreateEmptyScene();
    engine.CreateObject("Camera").AddComponent<Camera>();
    engine.CreateObject("Fps").AddComponent<FpsLabel>();

    GameObject& canvasObject = engine.CreateObject("Canvas");
    canvasObject.AddComponent<Canvas>();
    // Both anchors are the same point, so sizeDelta is the element's full size. Anchor y 0 with a
    // positive offset and anchor y 1 with a negative one both lead into the parent.
    auto element = [&](const char* name, GameObject& parent, glm::vec2 anchor, glm::vec2 pos,
                       glm::vec2 size) -> GameObject& {
        GameObject& go = engine.CreateObject(name, &parent.transform());
        auto* rt = go.AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = anchor;
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        return go;
    };
    // Full alpha keeps the 3D frame from mixing in, so pixels can be compared with this colour
    // directly.
    const glm::vec4 panelColour(0.16f, 0.18f, 0.30f, 1.0f);
    GameObject& panel = element("FinishPanel", canvasObject, {0.5f, 0.5f}, {0, 0}, {900, 1000});
    auto* panelImage = panel.AddComponent<Image>();
    panelImage->color = panelColour;
    panelImage->cornerRadius = 60;

    GameObject& title = element("VictoryText", panel, {0.5f, 0}, {0, 150}, {800, 160});
    Text* titleText = title.AddComponent<Text>();
    titleText->text = "LEVEL 7";
    titleText->fontSize = 120;
    titleText->color = {1.0f, 0.85f, 0.2f, 1.0f};
    GameObject& kills = element("PercentageKillText", panel, {0.5f, 0}, {0, 330}, {800, 100});
    Text* killsText = kills.AddComponent<Text>();
    killsText->text = "12 / 20";
    killsText->fontSize = 72;

    // The two colours lie about 0.5 apart in RGB distance, far more than ExpectColour tolerates,
    // so fill and track can't be mistaken for each other.
    const glm::vec4 trackColour(0.35f, 0.37f, 0.48f, 1.0f), fillColour(0.25f, 0.85f, 0.35f, 1.0f);
    GameObject& track = element("Progress", panel, {0.5f, 0}, {0, 520}, {700, 60});
    auto* trackImage = track.AddComponent<Image>();
    trackImage->color = trackColour;
    trackImage->cornerRadius = 30;
    GameObject& fill = engine.CreateObject("Fill", &track.transform());
    auto* fillRt = fill.AddComponent<RectTransform>();
    fillRt->Stretch();
    auto* fillImage = fill.AddComponent<Image>();
    fillImage->color = fillColour;
    fillImage->cornerRadius = 30;
    auto* slider = track.AddComponent<Slider>();
    slider->fillRect = fillRt;
    // At 0.6 the fill ends between the two points sampled later, at 0.3 and 0.8 of the track's
    // width.
    slider->SetValue(0.6f);

    const glm::vec4 buttonColour(0.95f, 0.45f, 0.15f, 1.0f);
    GameObject& button = element("ContinueButton", panel, {0.5f, 1}, {0, -180}, {560, 160});
    auto* buttonImage = button.AddComponent<Image>();
    buttonImage->color = buttonColour;
    buttonImage->cornerRadius = 80;
    button.AddComponent<Button>();
    GameObject& label = engine.CreateObject("Label", &button.transform());
    label.AddComponent<RectTransform>()->Stretch();
    Text* labelText = label.AddComponent<Text>();
    labelText->text = "CONTINUE";
    labelText->fontSize = 64;

    // A single tick draws the frame that both the PNG and the pixel checks use.
    engine.Tick(1.0f / 60.0f);
    const char* out = std::getenv("BOOM_RENDER_OUT");
    const std::string file = std::string(out ? out : "/tmp") + "/ui_panel.png";
    ASSERT_TRUE(renderer.SaveScreenshot(file, error)) << error;
    Shot shot;
    ASSERT_TRUE(renderer.ReadPixels(shot.pixels, shot.size, error)) << error;
    // The rectangles below index straight into the pixels, which works only if the image and the
    // screen have the same size.
    ASSERT_EQ(shot.size, Screen::Size());

    const Rect p = panel.GetComponent<RectTransform>()->ScreenRect();
    // This height runs through the track, but the track is 200 units narrower than the panel. That
    // leaves 100 units on each side, about 33 pixels at this screen's one-third scale, so a point
    // 20 pixels in meets bare panel.
    ExpectColour(shot.At({p.x + 20, p.Center().y}), glm::vec3(panelColour), "panel");
    // Rounded corners: the very corner shows the 3D frame behind, not the panel.
    EXPECT_GT(glm::length(shot.At({p.x + 1, p.y + 1}) - glm::vec3(panelColour)), 0.2f);
    // The shares are lower bounds: they show that glyphs were drawn in the box, not which ones.
    EXPECT_GT(shot.Ink(title.GetComponent<RectTransform>()->ScreenRect(), glm::vec3(panelColour)), 0.08f);
    EXPECT_GT(shot.Ink(kills.GetComponent<RectTransform>()->ScreenRect(), glm::vec3(panelColour)), 0.05f);
    const Rect t = track.GetComponent<RectTransform>()->ScreenRect();
    ExpectColour(shot.At({t.x + t.width * 0.3f, t.Center().y}), glm::vec3(fillColour), "slider fill");
    ExpectColour(shot.At({t.x + t.width * 0.8f, t.Center().y}), glm::vec3(trackColour), "slider track");
    const Rect b = button.GetComponent<RectTransform>()->ScreenRect();
    // The corner radius is half the button's height, so its ends are half circles and reach the
    // side edge only at mid height. The sample therefore sits at the centre line, 12 pixels in and
    // clear of the label.
    ExpectColour(shot.At({b.x + 12, b.Center().y}), glm::vec3(buttonColour), "button");
    EXPECT_GT(shot.Ink(b, glm::vec3(buttonColour)), 0.05f);  // its label
    // The overlay label sits over the top strip, in green.
    const int h = Screen::Height() * 2 / 100;
    // Looks at the left half of the strip, 180 * 12 = 2160 pixels here. The colour limits are
    // loose enough to count glyph edges that are partly blended with the frame behind.
    int green = 0;
    for (int x = 0; x < Screen::Width() / 2; ++x) {
        for (int y = 0; y < h; ++y) {
            const glm::vec3 c = shot.At({x, y});
            if (c.g > 0.7f && c.r < 0.5f && c.b < 0.5f)
                ++green;
        }
    }
    EXPECT_GT(green, 20);
}

}  // namespace
