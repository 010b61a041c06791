/*
 * Draws a rounded rectangle cut to its fill amount, cutting the texture coordinates by the same
 * share so that a sprite is uncovered rather than squeezed.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/render/Texture.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiSpace.h"

void Image::VisitFields(FieldVisitor& v) {
    Graphic::VisitFields(v);
    v.Field("sprite", sprite);
    v.Field("cornerRadius", cornerRadius, kNotNegative);
    v.Field("fillAmount", fillAmount);
    v.Field("fillMethod", fillMethod);
}

void Image::Draw(const UiSpace& space, UiDrawList& list) const {
    const Rect full = space.ScreenRect();
    const float fill = std::clamp(fillAmount, 0.0f, 1.0f);
    if (fill <= 0.0f || color.a <= 0.0f || full.width <= 0.0f || full.height <= 0.0f)
        return;
    Rect shown = full;
    glm::vec2 uvMin(0.0f), uvMax(1.0f);
    if (fillMethod == ImageFillMethod::Horizontal) {
        shown.width *= fill;
        uvMax.x = fill;
    } else {
        shown.height *= fill;
        // The top edge moves down so the bottom stays put: y 100, height 200 and fill 0.25 give
        // height 50 at y 250, with uvMin.y 0.75.
        shown.y = full.y + full.height - shown.height;
        uvMin.y = 1.0f - fill;
    }
    // Capped by the full rectangle, so a low fill does not shrink the corners.
    const float radius =
        std::min(space.LengthToScreen(cornerRadius), std::min(full.width, full.height) * 0.5f);
    list.AddRoundedRect(full, shown, uvMin, uvMax, color, radius, sprite.get());
}
