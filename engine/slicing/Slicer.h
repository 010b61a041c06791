#pragma once
// Cuts the Sliceable props its trigger collider touches (put it beside the trigger, on a body, e.g.
// a blade's hit box). The cut plane passes through the trigger's centre with the normal
// localPlaneNormal in this object's frame, moved along its normal into the prop's middle part when
// the contact starts with the blade's edge (IntoProp). The prop is deactivated and two pieces take its place:
// closed halves with cap faces (MeshSlicer), each a dynamic body with a convex mesh collider on the
// prop's layer, pushed apart along the normal and lifted a little. Pieces come from this slicer's own pool of at most
// pieceCapacity objects, made on first need; a piece is taken back when its lifetime ends, and when
// the pool is exhausted the oldest piece is taken back early, so a long play never grows it.
// A piece is not cut again within recutDelay of its making (it still touches the blade then).
//
// onCut, when set, is called after every cut with the cut point (the prop's centre moved onto the
// plane) and the plane's normal: the game's hook for a hit effect.
#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/render/Mesh.h"

class GameObject;
class Sliceable;

class Slicer final : public Component {
public:
    glm::vec3 localPlaneNormal{0.0f, 0.0f, 1.0f};
    float separationSpeed = 2.5f;  // units per second each piece gets away from the plane
    float liftSpeed = 1.5f;        // units per second upwards, so that the halves tumble apart
    int pieceCapacity = 24;
    float recutDelay = 0.3f;

    std::function<void(const glm::vec3& point, const glm::vec3& normal)> onCut;

    void VisitFields(FieldVisitor& v) override;
    void OnTriggerEnter(Collider& other) override;

    // Cuts the prop by the world plane; false (and nothing changed) when the plane misses it, when a
    // half would be under the prop's minimum size, or when the prop has no mesh.
    bool Cut(Sliceable& prop, const glm::vec3& planePoint, const glm::vec3& planeNormal);
    // The plane of this slicer now: through its trigger's centre, along localPlaneNormal.
    void Plane(glm::vec3& point, glm::vec3& normal) const;
    // A point of the plane moved along the normal so that it passes through the prop's bounding box
    // within kIntoPropShare of its half depth from the centre.
    static glm::vec3 IntoProp(const Sliceable& prop, const glm::vec3& point, const glm::vec3& normal);
    static constexpr float kIntoPropShare = 0.6f;
    // The pool's objects (active ones are pieces in play).
    const std::vector<GameObject*>& Pieces() const { return pieces; }

private:
    GameObject* TakePiece(const GameObject* keep, const GameObject* alsoKeep);
    GameObject& MakePiece();
    std::vector<GameObject*> pieces;
    // A cut is made here first and moved into the pieces only once it is kept, so a refused cut
    // reshapes no piece (the pool's oldest may be one still in play).
    std::unique_ptr<Mesh> halves[2];
};
