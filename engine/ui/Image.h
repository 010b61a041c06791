#pragma once
// A filled rectangle: a colour, optionally tinting a sprite texture, with rounded corners and a
// fill amount (progress bars, star fills). A panel is an object with an Image.
//   cornerRadius  canvas units; half the shorter side makes a pill or a circle
//   fillAmount    0 … 1 of the rectangle shown, from the left (Horizontal) or the bottom (Vertical);
//                 the rounded outline stays that of the whole rectangle
#include <memory>
#include <span>

#include "engine/ui/Graphic.h"

class Texture;

enum class ImageFillMethod { Horizontal, Vertical };
inline std::span<const char* const> EnumNames(ImageFillMethod) {
    static constexpr const char* kNames[] = {"Horizontal", "Vertical"};
    return kNames;
}

class Image final : public Graphic {
public:
    std::shared_ptr<Texture> sprite;  // empty: plain colour
    float cornerRadius = 0.0f;
    float fillAmount = 1.0f;
    ImageFillMethod fillMethod = ImageFillMethod::Horizontal;

    void VisitFields(FieldVisitor& visitor) override;
    void Draw(const UiSpace& space, UiDrawList& list) const override;
};
