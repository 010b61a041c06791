#pragma once
// Fades a panel over the play while a character shows behind it on screen, so that an instruction
// box never hides the one it teaches: a throw pulls the camera back and drops the player into the
// lower screen, where the tutorial's box sits. Placed on the panels' parent, it checks every active
// Graphic under it against the target's points from its feet up to `height`, and fades all of them
// (outlines too) to fadedAlpha within fadeTime, and back when the target is clear again.
// The target is the player from the game-start event, unless `target` is set.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class EventManager;
class GameStartedEvent;
class Graphic;

class FadeOverTarget final : public Component {
public:
    static constexpr int kExecutionOrder = 1100;  // after the camera rig has moved (LateUpdate, 1000)

    Ref<Transform> target;
    float height = 1.8f;      // world units above the target's position that count as the character
    float fadedAlpha = 0.2f;  // share of each graphic's own alpha while faded
    float fadeTime = 0.15f;   // seconds from shown to faded and back

    float Visibility() const { return visibility; }

    void VisitFields(FieldVisitor& v) override;
    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    struct Faded {
        Ref<Graphic> graphic;
        float alpha = 1.0f;
        float outlineAlpha = 0.0f;
    };
    bool TargetBehind() const;
    void Apply();
    void OnGameStarting(const GameStartedEvent& e);

    std::vector<Faded> graphics;
    float visibility = 1.0f;
    Ref<EventManager> listenedBus;
};
