/*
 * Gives access to a material's one texture slot, by either of two names or by index 0, and
 * declares the fields an asset file can fill. Setting any other slot logs a warning and changes
 * nothing.
 */
#include "engine/render/Material.h"

#include <array>

#include "engine/core/Log.h"

namespace {
// AssetFileReader::VisitEnum stores a name's position, so this order must follow the values of
// BlendMode.
constexpr std::array<const char*, 3> kBlendNames = {"opaque", "transparent", "additive"};
bool IsMainSlot(std::string_view slot) {
    return slot == "_MainTex" || slot == "mainTexture";
}
}  // namespace

std::span<const char* const> EnumNames(BlendMode) {
    return kBlendNames;
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view slot) const {
    if (IsMainSlot(slot))
        return mainTexture;
    Log::Warning("Material " + path + " has no texture slot " + std::string(slot));
    return nullptr;
}

void Material::SetTexture(std::string_view slot, std::shared_ptr<Texture> texture) {
    if (!IsMainSlot(slot)) {
        Log::Warning("Material " + path + " has no texture slot " + std::string(slot));
        return;
    }
    mainTexture = std::move(texture);
}

void Material::SetTexture(int slotIndex, std::shared_ptr<Texture> texture) {
    if (slotIndex != 0) {
        Log::Warning("Material " + path + " has no texture slot number " + std::to_string(slotIndex));
        return;
    }
    mainTexture = std::move(texture);
}

void Material::SetTextureScale(std::string_view slot, const glm::vec2& scale) {
    if (!IsMainSlot(slot)) {
        Log::Warning("Material " + path + " has no texture slot " + std::string(slot));
        return;
    }
    mainTextureScale = scale;
}

glm::vec2 Material::GetTextureScale(std::string_view slot) const {
    // An unknown slot quietly gets the neutral scale of 1, without the warning the setters log.
    return IsMainSlot(slot) ? mainTextureScale : glm::vec2(1.0f);
}

void Material::SetTextureOffset(std::string_view slot, const glm::vec2& offset) {
    if (!IsMainSlot(slot)) {
        Log::Warning("Material " + path + " has no texture slot " + std::string(slot));
        return;
    }
    mainTextureOffset = offset;
}

std::shared_ptr<Material> Material::Clone() const {
    // The copy shares the texture object, but giving the copy another texture leaves the
    // original's alone.
    auto copy = std::make_shared<Material>(*this);
    copy->path = path + " (Instance)";
    return copy;
}

void Material::VisitFields(FieldVisitor& v) {
    // These names are the keys in the file and differ from some members, as "tiling" does from
    // mainTextureScale; renaming one makes existing files report an unknown field.
    v.Field("baseColor", baseColor);
    v.Field("mainTexture", mainTexture);
    v.Field("tiling", mainTextureScale);
    v.Field("offset", mainTextureOffset);
    v.Field("emissive", emissiveColor);
    v.Field("lit", lit);
    v.Field("blend", blend);
    v.Field("castShadows", castShadows);
    v.Field("doubleSided", doubleSided);
}

std::shared_ptr<Material> Material::Default() {
    // A new object on each call, so a caller may change its own without affecting others.
    auto m = std::make_shared<Material>();
    m->path = "builtin:default";
    return m;
}
