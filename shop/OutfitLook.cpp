/*
 * Shows one outfit at a time on the character. Apply first makes sure the shirt, trouser and skin
 * lists have materials of their own, then recolours those, destroys the previous outfit's pieces
 * and attaches the new ones. The materials are kept from one outfit to the next, while the pieces
 * are built anew on each call.
 */
#include "shop/OutfitLook.h"

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "shop/ShopStore.h"

namespace {

// Searches depth first: a child's whole subtree is tried before its next sibling, and the first
// match wins. The starting node's own name is not tested.
Transform* FindLimb(Transform& node, const std::string& name) {
    for (Transform* child : node.Children()) {
        if (child->gameObject().Name() == name)
            return child;
        if (Transform* hit = FindLimb(*child, name))
            return hit;
    }
    return nullptr;
}

// One material, copied from the first renderer's, shared by every renderer of the list.
std::shared_ptr<Material> ShareOwnMaterial(const std::vector<Ref<MeshRenderer>>& renderers) {
    // Stays null when the list holds no live renderer; Apply then skips that colour.
    std::shared_ptr<Material> own;
    for (const auto& r : renderers) {
        MeshRenderer* renderer = r.Get();
        if (!renderer)
            continue;
        if (!own)
            own = renderer->material ? renderer->material->Clone() : Material::Default()->Clone();
        renderer->SetSharedMaterial(own);
    }
    return own;
}

}  // namespace

void OutfitLook::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v.Field("catalogue", catalogue);
    v.Field("shirt", shirt);
    v.Field("pants", pants);
    v.Field("skin", skin);
    v.Field("lookId", lookId);
}

void OutfitLook::Start() {
    ApplyEquipped(true);
}

void OutfitLook::ApplyEquipped(bool warn) {
    // An empty catalogue has no default to fall back on, so the character keeps its present look.
    if (catalogue && !catalogue->items.empty())
        Apply(ShopStore::EquippedItem(*catalogue, ShopKind::Outfit, warn));
}

void OutfitLook::TakeOwnMaterials() {
    // One existing material shows that the copies were made, so later outfits recolour them
    // instead of cloning again.
    if (shirtMaterial || pantsMaterial || skinMaterial)
        return;
    shirtMaterial = ShareOwnMaterial(shirt);
    pantsMaterial = ShareOwnMaterial(pants);
    skinMaterial = ShareOwnMaterial(skin);
}

void OutfitLook::Apply(const OutfitItem& item) {
    // Must come before the colours are set, or there would be no own materials to write to on the
    // first call.
    TakeOwnMaterials();
    lookId = item.id;
    if (shirtMaterial)
        shirtMaterial->baseColor = item.shirtColor;
    if (pantsMaterial)
        pantsMaterial->baseColor = item.pantsColor;
    if (skinMaterial)
        skinMaterial->baseColor = item.skinColor;
    for (const auto& piece : attached) {
        // A piece may already be gone, destroyed along with its limb for instance; its Ref then
        // gives null.
        if (GameObject* go = piece.Get())
            Engine::Instance().Destroy(*go);
    }
    attached.clear();
    for (size_t i = 0; i < item.attachments.size(); ++i)
        Attach(item.attachments[i], i);
}

void OutfitLook::Attach(const OutfitAttachment& piece, size_t index) {
    Transform* limb = FindLimb(transform(), piece.limb);
    // A missing limb costs only this piece; the outfit's colours and other pieces still apply.
    if (!limb) {
        Log::Warning("OutfitLook on '" + gameObject().Name() + "': no limb '" + piece.limb + "' for attachment " +
                     std::to_string(index));
        return;
    }
    // Created as the limb's child, so the placement below is in the limb's space and the piece
    // follows its movement.
    GameObject& go = Engine::Instance().CreateObject("Outfit" + std::to_string(index), limb);
    go.transform().SetLocalPosition(piece.position);
    go.transform().SetLocalEulerAngles(piece.rotation);
    go.transform().SetLocalScale(piece.scale);
    auto* renderer = go.AddComponent<MeshRenderer>();
    renderer->mesh = piece.mesh;
    auto material = Material::Default()->Clone();
    material->baseColor = piece.color;
    renderer->SetSharedMaterial(std::move(material));
    attached.emplace_back(&go);
}
