#pragma once
// Sets the main texture's tiling of a stretched ground plane from the plane's size, once, when it is
// created: (local scale x ÷ 2.5, local scale z ÷ 2.5), one repeat per 2.5 units of scale, so that the
// texture keeps the same density whatever the plane's scale. Works on the object's own copy of the
// material (MeshRenderer::MaterialInstance), so other planes sharing the material keep theirs.
#include "engine/core/Component.h"

class GroundTextureArranger final : public Component {
public:
    static constexpr float kScalePerRepeat = 2.5f;
    void Awake() override;
};
