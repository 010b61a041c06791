#pragma once
// A text element drawn with the UI font (DejaVu Sans Bold).
//   fontSize     em size in canvas units (36 is a comfortable body size on the 1080 × 1920 reference)
//   alignment    where the block of lines sits in the rectangle, and how each line is aligned
//   overflow     Overflow: lines break only at '\n' and may run outside the rectangle;
//                Wrap: lines also break at spaces to fit the width, and may run out at the bottom;
//                Truncate: as Wrap, and lines that do not fit the height are dropped;
//                Shrink: as Wrap, with the font made smaller (down to minFontSize) until all fits
//                with no word broken between letters
//   outlineColor an outline around the glyphs (transparent: none), outlineWidth canvas units wide, so
//                that text stays readable over anything the play puts behind it
#include <span>
#include <string>
#include <vector>

#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Rect.h"
#include "engine/ui/TextAnchor.h"

enum class TextOverflow { Overflow, Wrap, Truncate, Shrink };
inline std::span<const char* const> EnumNames(TextOverflow) {
    static constexpr const char* kNames[] = {"Overflow", "Wrap", "Truncate", "Shrink"};
    return kNames;
}

class Text final : public Graphic {
public:
    std::string text;
    float fontSize = 36.0f;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    TextOverflow overflow = TextOverflow::Wrap;
    float lineSpacing = 1.0f;
    float minFontSize = 10.0f;
    glm::vec4 outlineColor{0.0f};
    float outlineWidth = 3.0f;

    void VisitFields(FieldVisitor& visitor) override;
    void Draw(const UiSpace& space, UiDrawList& list) const override;

    // How the text falls in a rectangle of the given size (canvas units).
    struct Layout {
        float fontSize = 0.0f;  // after shrinking
        float lineHeight = 0.0f;
        std::vector<Font::Line> lines;  // the lines shown
        glm::vec2 size{0.0f};           // of the lines shown
    };
    void ComputeLayout(glm::vec2 box, Layout& out) const;
    // The unwrapped size of the text at fontSize, canvas units.
    glm::vec2 PreferredSize() const;

    // Draws a string in a screen rectangle (the overlay label uses this too); sizes in pixels.
    static void DrawString(std::string_view text, const Rect& screenRect, float pixelSize,
                           TextAnchor alignment, const glm::vec4& color, UiDrawList& list);

private:
    // The last layout and what it was made from: a text that did not change is not laid out again.
    mutable Layout scratch;
    mutable std::string laidOutText;
    mutable glm::vec2 laidOutBox{-1.0f};
    mutable float laidOutFontSize = -1.0f, laidOutLineSpacing = -1.0f, laidOutMinFontSize = -1.0f;
    mutable TextOverflow laidOutOverflow = TextOverflow::Overflow;
};
