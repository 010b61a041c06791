#pragma once
// The character's outfit, placed on the character: before the first frame it applies the equipped
// outfit of the catalogue (the default, with a warning, when the stored one cannot be used), and the
// shop applies others while the player browses. An outfit colours the shirt, trouser and skin
// renderers (each list through one material of its own) and hangs its attachments on the rig's
// limbs, found by name under this object; the previous outfit's attachments are removed.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "shop/OutfitCatalogue.h"

class Material;
class MeshRenderer;

class OutfitLook final : public Component {
public:
    std::shared_ptr<OutfitCatalogue> catalogue;
    std::vector<Ref<MeshRenderer>> shirt;
    std::vector<Ref<MeshRenderer>> pants;
    std::vector<Ref<MeshRenderer>> skin;

    std::string lookId;  // the outfit shown now

    void Apply(const OutfitItem& item);
    void ApplyEquipped(bool warn);
    // The attachments shown now.
    const std::vector<Ref<GameObject>>& Attachments() const { return attached; }

    void VisitFields(FieldVisitor& v) override;
    void Start() override;

private:
    void TakeOwnMaterials();
    void Attach(const OutfitAttachment& piece, size_t index);

    std::shared_ptr<Material> shirtMaterial, pantsMaterial, skinMaterial;
    std::vector<Ref<GameObject>> attached;
};
