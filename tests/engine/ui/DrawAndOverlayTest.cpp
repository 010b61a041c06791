// What the draw list gets from images (fill, rounded corners, sprites, drawing order) and the
// immediate-mode overlay labels of OnGUI; animating UI properties through an Animator.
#include "UiFixture.h"

#include "engine/anim/AnimTypes.h"
#include "engine/anim/AnimationJson.h"
#include "engine/anim/Animator.h"
#include "engine/anim/MemoryAssetContext.h"
#include "engine/render/Texture.h"
#include "engine/ui/Font.h"
#include "engine/ui/GUI.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace {

// A frame-rate style readout: a label across the top, 2% of the screen height.
class Readout final : public Component {
public:
    void OnGUI() override {
        const int h = Screen::Height() * 2 / 100;
        GUIStyle style;
        style.alignment = TextAnchor::UpperLeft;
        style.fontSize = h;
        style.normal.textColor = {0, 1, 0, 1};
        GUI::Label(Rect(0, 0, float(Screen::Width()), float(h)), "16.7 ms (60 fps)", style);
    }
};

TEST_F(UiFixture, ImageFillRoundingSpriteAndOrder) {
    GameObject& back = Element("Back", nullptr, {0, 0}, {0, 0}, {0, 0}, {100, 100}, {400, 100});
    auto* backImage = back.AddComponent<Image>();
    backImage->cornerRadius = 80;  // more than half the height: clamped to a pill
    GameObject& bar = Element("Bar", &back, {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0});
    auto* barImage = bar.AddComponent<Image>();
    barImage->fillAmount = 0.25f;
    barImage->sprite = Texture::Solid({1, 0, 0, 1});
    ui->BuildDrawList();
    const UiDrawList& list = ui->DrawList();
    ASSERT_EQ(list.QuadCount(), 2u);
    ASSERT_EQ(list.Batches().size(), 2u);  // the sprite starts a batch of its own
    EXPECT_EQ(list.Batches()[1].texture, barImage->sprite.get());
    const UiVertex* v = list.Vertices().data();
    EXPECT_FLOAT_EQ(v[0].radius, 50.0f);
    EXPECT_EQ(v[0].position, glm::vec2(100, 100));  // back first: drawn below
    // The fill shows the left quarter, with uvs to match, keeping the full outline.
    EXPECT_EQ(v[4].position, glm::vec2(100, 100));
    EXPECT_EQ(v[6].position, glm::vec2(200, 200));
    EXPECT_FLOAT_EQ(v[6].uv.x, 0.25f);
    EXPECT_EQ(v[4].halfSize, glm::vec2(200, 50));

    barImage->fillMethod = ImageFillMethod::Vertical;
    barImage->fillAmount = 0.5f;
    ui->BuildDrawList();
    EXPECT_EQ(list.Vertices()[4].position, glm::vec2(100, 150));  // from the bottom up
    barImage->fillAmount = 0.0f;
    bar.SetActive(true);
    ui->BuildDrawList();
    EXPECT_EQ(list.QuadCount(), 1u);
    back.SetActive(false);
    ui->BuildDrawList();
    EXPECT_EQ(list.QuadCount(), 0u);
}

TEST_F(UiFixture, OverlayLabelsComeFromOnGUIOfActiveComponents) {
    Screen::SetSize(720, 1280);
    GameObject& go = engine.CreateObject("Fps");
    go.AddComponent<Readout>();
    GUI::Label(Rect(0, 0, 10, 10), "outside the pass");  // ignored
    ui->RunOverlayPass();
    ASSERT_EQ(ui->OverlayLabels().size(), 1u);
    const auto& label = ui->OverlayLabels()[0];
    EXPECT_EQ(label.text, "16.7 ms (60 fps)");
    EXPECT_EQ(label.style.fontSize, 25);
    EXPECT_FLOAT_EQ(label.rect.height, 25.0f);
    EXPECT_GT(ui->OverlayList().QuadCount(), 10u);
    for (const UiVertex& v : ui->OverlayList().Vertices()) {
        EXPECT_EQ(v.color, glm::vec4(0, 1, 0, 1));
        // Inside a line (a line of this font is about 1.17 em) plus the glyphs' distance-field margin.
        EXPECT_LE(v.position.y, 25.0f * 1.17f + 5.0f * 25.0f / Font::kBaseSize);
    }
    go.SetActive(false);
    ui->RunOverlayPass();
    EXPECT_TRUE(ui->OverlayLabels().empty());
    EXPECT_EQ(ui->OverlayList().QuadCount(), 0u);
}

TEST_F(UiFixture, AnimatorDrivesTextColourAndElementScale) {
    RegisterAnimTypes();
    GameObject& go = Element("Title", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 100});
    Text* text = go.AddComponent<Text>();
    text->text = "GO!";
    MemoryAssetContext context;
    auto* animator = go.AddComponent<Animator>();
    animator->controller = AnimationJson::ParseController(nlohmann::json::parse(R"({
      "clips": {"Appear": {"length": 0.5, "curves": [
        {"property": "alpha", "keys": [[0, 0], [0.5, 1]]},
        {"property": "scale", "keys": [[0, [0.5, 0.5, 1]], [0.5, [1, 1, 1]]]}]}},
      "layers": [{"states": [{"name": "Appear", "clip": "Appear"}]}]})"),
                                                          context);
    ASSERT_TRUE(animator->controller) << context.AllErrors();
    animator->Play("Appear", 0, 0.0f);
    animator->Evaluate(0.25f);
    EXPECT_NEAR(text->color.a, 0.5f, 1e-4f);
    ExpectRect(go.GetComponent<RectTransform>()->ScreenRect(), 540 - 150, 960 - 37.5f, 300, 75);
}

}  // namespace
