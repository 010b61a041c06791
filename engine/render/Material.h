#pragma once
// How a surface looks: base colour, an optional main texture with tiling and offset, an emissive
// colour (glows without light; the blade), lit or unlit shading and a blend mode.
//
// Materials are shared: every renderer pointing at one material changes with it. A renderer's
// MaterialInstance() makes a per-object copy for changes that must affect one object only.
// Content: "materials/<name>.material.json" (see docs/render.md) or "builtin:default".
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/core/Asset.h"
#include "engine/core/Fields.h"
#include "engine/render/Texture.h"

enum class BlendMode { Opaque, Transparent, Additive };
std::span<const char* const> EnumNames(BlendMode);

class Material final : public Asset {
public:
    glm::vec4 baseColor{1.0f};             // multiplies the texture; alpha used by Transparent
    std::shared_ptr<Texture> mainTexture;  // none: plain base colour
    glm::vec2 mainTextureScale{1.0f};      // tiling: repeats across the mesh's 0 … 1 texture space
    glm::vec2 mainTextureOffset{0.0f};
    glm::vec3 emissiveColor{0.0f};  // added after lighting; above 1 saturates to white
    bool lit = true;
    BlendMode blend = BlendMode::Opaque;
    bool castShadows = true;  // opaque materials only
    bool doubleSided = false;

    // The texture slots by the names content uses: "_MainTex" (or index 0) is the main texture.
    // Unknown names: nullptr / no change (and a warning).
    std::shared_ptr<Texture> GetTexture(std::string_view slot) const;
    void SetTexture(std::string_view slot, std::shared_ptr<Texture> texture);
    void SetTexture(int slotIndex, std::shared_ptr<Texture> texture);
    void SetTextureScale(std::string_view slot, const glm::vec2& scale);
    glm::vec2 GetTextureScale(std::string_view slot) const;
    void SetTextureOffset(std::string_view slot, const glm::vec2& offset);

    // A copy with the same values, named "<path> (Instance)".
    std::shared_ptr<Material> Clone() const;
    // The fields above, for the content file and for cloning.
    void VisitFields(FieldVisitor& v);

    static std::shared_ptr<Material> Default();
};
