#pragma once
// A navigation agent that code moves: SetNextPosition takes the wanted position, and the agent
// slides along the mesh towards it (stopped by the mesh's edges, stepping onto a neighbouring
// surface where one continues), and puts its transform there at once (updatePosition) with
// baseOffset added in height. With updateRotation the transform also turns to face the direction
// it moved in; switch it off when code turns the object itself. The game never asks for paths.
//
// Off the mesh (no surface within 2 units), the agent leaves the transform where code put it and
// tries again at the next call. A rebuilt mesh is picked up at the next call.
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include "engine/nav/NavMeshSurface.h"

class NavMeshAgent final : public Component {
public:
    float radius = 0.5f;
    float height = 2.0f;
    float baseOffset = 0.0f;
    bool updatePosition = true;
    bool updateRotation = true;

    void VisitFields(FieldVisitor& visitor) override;
    void OnEnable() override;

    glm::vec3 NextPosition() const { return position; }
    void SetNextPosition(const glm::vec3& wanted);
    // Puts the agent on the mesh point nearest to position (within 2 units); false if none.
    bool Warp(const glm::vec3& position);
    bool IsOnNavMesh() const;

private:
    bool Snap(const glm::vec3& wanted, bool turn);
    void Place(const glm::vec3& from, bool turn);

    glm::vec3 position{0.0f};
    Ref<NavMeshSurface> surface;
    uint64_t surfaceVersion = 0;
    uint64_t polygon = 0;
};
