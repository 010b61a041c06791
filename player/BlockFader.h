#pragma once
// Fades what stands between the camera and the player: every frame, after the camera has moved, a
// ray from the camera to the player's chest finds the blocks and walls in the way (the masked
// layers); their meshes draw see-through (fadedAlpha) until they no longer hide the player.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class GameObject;
class Material;
class MeshRenderer;
class Transform;

class BlockFader final : public Component {
public:
    static constexpr int kExecutionOrder = 1100;  // after CameraManager has placed the camera
    static constexpr int kMaxFaded = 8;           // blocks along one ray, at most
    static constexpr float kChestHeight = 1.0f;

    Ref<Transform> cameraTransform;
    Ref<Transform> target;  // the player's root
    int layerMask = 1;      // blocks and walls (layer 0)
    float fadedAlpha = 0.3f;

    bool IsFaded(const MeshRenderer& renderer) const;
    int FadedCount() const { return static_cast<int>(faded.size()); }

    void VisitFields(FieldVisitor& v) override;
    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    struct Faded {
        Ref<MeshRenderer> renderer;
        std::shared_ptr<Material> shared;  // put back when it no longer hides the player
        bool seen = false;                 // still in the way this frame
    };
    void Fade(GameObject& block);
    void RestoreAll();

    std::vector<Faded> faded;
    std::vector<MeshRenderer*> scratch;
};
