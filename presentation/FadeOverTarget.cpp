/*
 * Fades the graphics under this object while a sampled point of the target projects into one of
 * their rectangles. Awake records the graphics with their alphas, the game-start event can supply
 * the target, and LateUpdate moves the shared visibility factor towards fadedAlpha or 1 and has
 * Apply multiply it into the recorded alphas.
 */
#include "presentation/FadeOverTarget.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "gamecore/EventManager.h"
#include "gamecore/GameStartedEvent.h"

namespace {
// Keep this at 2 or more: the spacing divides by kSamples - 1.
constexpr int kSamples = 4;  // points from the feet to the top of the character
}  // namespace

void FadeOverTarget::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v.Field("target", target);
    v.Field("height", height);
    v.Field("fadedAlpha", fadedAlpha);
    v.Field("fadeTime", fadeTime);
}

// The graphics and their own alphas are taken once: the panels switch on and off, their colours
// are the content's.
void FadeOverTarget::Awake() {
    std::vector<Graphic*> found;
    gameObject().GetComponentsInChildren(found, true);
    graphics.reserve(found.size());
    for (Graphic* g : found) {
        const auto* text = dynamic_cast<const Text*>(g);
        graphics.push_back({g, g->color.a, text ? text->outlineColor.a : 0.0f});
    }
    if (EventManager* bus = EventManager::Instance()) {
        bus->AddListener(EventManager::EventDelegate<GameStartedEvent>(this, &FadeOverTarget::OnGameStarting));
        listenedBus = bus;
    }
}

void FadeOverTarget::OnDestroy() {
    if (EventManager* bus = listenedBus.Get())
        bus->RemoveListener(EventManager::EventDelegate<GameStartedEvent>(this, &FadeOverTarget::OnGameStarting));
}

void FadeOverTarget::OnGameStarting(const GameStartedEvent& e) {
    // A target that is already set wins over the event's player.
    if (!target)
        target = e.playerTransform;
}

bool FadeOverTarget::TargetBehind() const {
    const Transform* t = target.Get();
    const Camera* camera = Camera::Main();
    if (!t || !camera)
        return false;
    for (int k = 0; k < kSamples; ++k) {
        // With a height of 1.8 the samples sit 0, 0.6, 1.2 and 1.8 above the target's position.
        const glm::vec3 up(0.0f, height * static_cast<float>(k) / (kSamples - 1), 0.0f);
        const glm::vec3 s = camera->WorldToScreenPoint(t->Position() + up);
        // A point behind the camera has no meaningful screen position.
        if (s.z <= 0.0f)
            continue;
        for (const Faded& f : graphics) {
            const Graphic* g = f.graphic.Get();
            const RectTransform* rect = g && g->IsActiveAndEnabled() ? g->gameObject().GetComponent<RectTransform>() : nullptr;
            if (!rect)
                continue;
            const Rect r = rect->ScreenRect();
            if (s.x >= r.x && s.x <= r.x + r.width && s.y >= r.y && s.y <= r.y + r.height)
                return true;
        }
    }
    return false;
}

void FadeOverTarget::LateUpdate() {
    const float goal = TargetBehind() ? fadedAlpha : 1.0f;
    // The full way from 1 to fadedAlpha takes fadeTime: with fadedAlpha 0.4, fadeTime 0.3 and a
    // frame of 0.02 the step is 0.04, so 15 frames. Without a positive fadeTime, a step of 1
    // covers the way at once.
    const float step = fadeTime > 0.0f ? Time::DeltaTime() * (1.0f - fadedAlpha) / fadeTime : 1.0f;
    const float next = goal < visibility ? std::max(goal, visibility - step) : std::min(goal, visibility + step);
    if (next == visibility)
        return;
    visibility = next;
    Apply();
}

void FadeOverTarget::Apply() {
    for (const Faded& f : graphics) {
        Graphic* g = f.graphic.Get();
        if (!g)
            continue;
        // Scaled from the recorded alpha, not the current one, so repeated fades do not compound.
        g->color.a = f.alpha * visibility;
        if (auto* text = dynamic_cast<Text*>(g))
            text->outlineColor.a = f.outlineAlpha * visibility;
    }
}
