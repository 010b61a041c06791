// Text measuring with the UI font, line breaking, the overflow modes, and the glyphs a text emits.
#include "UiFixture.h"

#include "engine/ui/Font.h"
#include "engine/ui/Text.h"

namespace {

Font& UiFont() {
    Font* f = Font::Default();
    if (!f)
        throw std::runtime_error("UI font missing");
    return *f;
}

TEST(FontMeasure, WidthsFollowAdvancesKerningAndSize) {
    Font& font = UiFont();
    const float a = font.Advance('A', 100), v = font.Advance('V', 100);
    EXPECT_GT(a, 40.0f);  // a bold capital is over 0.4 em
    EXPECT_LT(a, 90.0f);
    EXPECT_NEAR(font.LineWidth("AV", 100), a + v + font.Kerning('A', 'V', 100), 1e-3f);
    EXPECT_NEAR(font.LineWidth("Level 7", 72), 2 * font.LineWidth("Level 7", 36), 1e-3f);
    EXPECT_GT(font.LineWidth("WWW", 36), font.LineWidth("iii", 36));
    const glm::vec2 two = font.Measure("12 / 20\nLEVEL 7", 50);
    EXPECT_NEAR(two.y, 2 * font.LineHeight(50), 1e-3f);
    EXPECT_NEAR(two.x, std::max(font.LineWidth("12 / 20", 50), font.LineWidth("LEVEL 7", 50)), 1e-3f);
}

TEST(FontMeasure, Utf8DecodesAndBadBytesBecomeReplacement) {
    const std::string s = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xFF";
    std::vector<uint32_t> cps;
    for (size_t i = 0; i < s.size();)
        cps.push_back(Font::DecodeUtf8(s, i));
    EXPECT_EQ(cps, (std::vector<uint32_t>{'a', 0xE9, 0x20AC, 0x1F600, 0xFFFD}));
    const std::string cut = "\xE2\x82";  // truncated sequence
    size_t i = 0;
    EXPECT_EQ(Font::DecodeUtf8(cut, i), 0xFFFDu);
}

TEST(FontMeasure, WrapBreaksAtSpacesAndSplitsLongWords) {
    Font& font = UiFont();
    std::vector<Font::Line> lines;
    const std::string text = "kill every enemy to clear the level";
    const float width = font.LineWidth("kill every enemy", 40) + 1.0f;
    font.Layout(text, 40, width, lines);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(text.substr(lines[0].begin, lines[0].end - lines[0].begin), "kill every enemy");
    for (const auto& l : lines) {
        EXPECT_LE(l.width, width);
        EXPECT_NE(text[l.begin], ' ');  // no line starts with the breaking space
    }
    std::string joined;
    for (const auto& l : lines)
        joined += text.substr(l.begin, l.end - l.begin) + " ";
    EXPECT_EQ(joined, text + " ");  // nothing lost

    font.Layout("Boomblade", 40, font.LineWidth("Boom", 40) + 0.5f, lines);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0].end - lines[0].begin, 4u);
}

class TextOverflowTest : public UiFixture {
protected:
    Text& MakeText(const std::string& s, TextOverflow overflow, glm::vec2 box) {
        GameObject& go = Element("Label", nullptr, {0, 0}, {0, 0}, {0, 0}, {0, 0}, box);
        Text* t = go.AddComponent<Text>();
        t->text = s;
        t->fontSize = 40;
        t->overflow = overflow;
        return *t;
    }
    const std::string longText = "the saber flies out and comes back to your hand";
};

TEST_F(TextOverflowTest, ModesDecideLinesAndSize) {
    const float lineHeight = UiFont().LineHeight(40);
    const glm::vec2 box(300, lineHeight * 2.5f);
    Text::Layout layout;

    MakeText(longText, TextOverflow::Overflow, box).ComputeLayout(box, layout);
    EXPECT_EQ(layout.lines.size(), 1u);
    EXPECT_GT(layout.size.x, box.x);

    MakeText(longText, TextOverflow::Wrap, box).ComputeLayout(box, layout);
    const size_t wrapped = layout.lines.size();
    EXPECT_GT(wrapped, 2u);
    EXPECT_LE(layout.size.x, box.x);

    MakeText(longText, TextOverflow::Truncate, box).ComputeLayout(box, layout);
    EXPECT_EQ(layout.lines.size(), 2u);

    MakeText(longText, TextOverflow::Shrink, box).ComputeLayout(box, layout);
    EXPECT_LT(layout.fontSize, 40.0f);
    EXPECT_LE(layout.size.y, box.y + 1e-3f);
    EXPECT_LE(layout.size.x, box.x + 1e-3f);
    std::string all;
    for (const auto& l : layout.lines)
        all += longText.substr(l.begin, l.end - l.begin) + " ";
    EXPECT_EQ(all, longText + " ");  // everything still shown
}

// A number too wide for a small circle ("1000" in a level circle) gets smaller on one line rather
// than broken over two, even where two broken lines would fit the height.
TEST_F(TextOverflowTest, ShrinkKeepsWordsWhole) {
    const float lineHeight = UiFont().LineHeight(40);
    const float width = UiFont().LineWidth("1000", 40);
    for (const glm::vec2 box : {glm::vec2(0.8f * width, 2.5f * lineHeight), glm::vec2(0.5f * width, 4.0f * lineHeight)}) {
        Text::Layout layout;
        MakeText("1000", TextOverflow::Shrink, box).ComputeLayout(box, layout);
        ASSERT_EQ(layout.lines.size(), 1u) << box.x;
        EXPECT_LE(layout.size.x, box.x + 1e-3f);
        EXPECT_GT(layout.fontSize, 0.45f * 40.0f) << "no smaller than needed";
    }
    // Words still go to new lines at spaces before the font gets smaller.
    const glm::vec2 box(1.1f * UiFont().LineWidth("saber flies", 40), 3.0f * lineHeight);
    Text::Layout layout;
    MakeText("saber flies out", TextOverflow::Shrink, box).ComputeLayout(box, layout);
    EXPECT_EQ(layout.fontSize, 40.0f);
    EXPECT_EQ(layout.lines.size(), 2u);
}

TEST_F(TextOverflowTest, GlyphsLandInsideTheRectAtTheirAlignment) {
    Screen::SetSize(720, 1280);  // scaled canvas: glyph quads must scale too
    Text& t = MakeText("12 / 20", TextOverflow::Wrap, {600, 120});
    t.alignment = TextAnchor::MiddleRight;
    const Rect box = t.gameObject().GetComponent<RectTransform>()->ScreenRect();
    ui->BuildDrawList();
    const auto& verts = ui->DrawList().Vertices();
    ASSERT_EQ(ui->DrawList().QuadCount(), 5u);  // one per visible character
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (const UiVertex& v : verts) {
        EXPECT_EQ(v.mode, 1.0f);
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    const float margin = 5.0f * (40 * 2.0f / 3.0f) / Font::kBaseSize;  // distance-field padding of each quad
    EXPECT_GE(lo.x, box.x - margin);
    EXPECT_LE(hi.x, box.x + box.width + margin);
    EXPECT_GT(lo.x, box.x + box.width * 0.4f);  // right aligned
    EXPECT_GE(lo.y, box.y);
    EXPECT_LE(hi.y, box.y + box.height);
    // Digits are about 0.73 em tall, in pixels of this screen, plus the margins.
    EXPECT_NEAR(hi.y - lo.y - 2 * margin, 40 * 2.0f / 3.0f * 0.73f, 40 * 2.0f / 3.0f * 0.2f);
}

// The outline: eight copies under the glyphs, about outlineWidth away (in screen pixels of a scaled
// canvas), in the outline colour with the text's own alpha, so that a text fading out takes its
// outline with it.
TEST_F(TextOverflowTest, AnOutlineSurroundsTheGlyphsAndFadesWithTheText) {
    Screen::SetSize(720, 1280);
    Text& t = MakeText("42%", TextOverflow::Wrap, {600, 120});
    ui->BuildDrawList();
    ASSERT_EQ(ui->DrawList().QuadCount(), 3u) << "no outline unless asked for";
    const glm::vec2 plainFirst = ui->DrawList().Vertices().at(0).position;

    t.outlineColor = {1, 1, 1, 0.8f};
    t.outlineWidth = 3.0f;
    t.color = {0.2f, 0.17f, 0.35f, 0.5f};
    ui->BuildDrawList();
    const auto& verts = ui->DrawList().Vertices();
    ASSERT_EQ(ui->DrawList().QuadCount(), 27u) << "eight outline copies and the text";
    const float d = 3.0f * 2.0f / 3.0f;  // canvas units to pixels on this screen
    float farthest = 0.0f;
    for (size_t q = 0; q < 8; ++q) {  // the first glyph's copies come first, under the text
        const UiVertex& v = verts.at(q * 3 * 4);
        farthest = std::max(farthest, glm::distance(v.position, plainFirst));
        EXPECT_NEAR(v.color.a, 0.4f, 1e-4f) << "outline alpha times the text's";
        EXPECT_EQ(glm::vec3(v.color), glm::vec3(1.0f));
    }
    EXPECT_NEAR(farthest, d, 1e-3f);
    EXPECT_EQ(verts.back().color, t.color) << "the text itself is drawn last, on top";
}

}  // namespace
