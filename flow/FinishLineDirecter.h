#pragma once
// The pointer that rides with the player and points at the finish line once every enemy is dead,
// until the play ends.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class GameFinishedEvent;
class Transform;

class FinishLineDirecter final : public Component {
public:
    static Ref<FinishLineDirecter> Instance;

    Ref<Transform> playerTransform;
    Ref<Transform> ownTransform;
    glm::vec3 finishLinePosition{0.0f};
    bool isWorking = true;

    // Aims at the finish line (at the pointer's own current height) and shows the pointer.
    void Init(Transform& finishLineTransform);
    void Stop() { isWorking = false; }

    void VisitFields(FieldVisitor& v) override;
    void Awake() override;
    void Update() override;

private:
    void OnGameFinished(const GameFinishedEvent& e);
};
