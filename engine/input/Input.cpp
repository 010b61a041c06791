#include "engine/input/Input.h"

#include <algorithm>

#include "engine/core/Engine.h"

Input* Input::Get() {
    Engine* e = Engine::Current();
    return e ? e->GetSystem<Input>() : nullptr;
}

float Input::GetAxis(std::string_view name) {
    const Input* in = Get();
    if (!in)
        return 0.0f;
    if (name == "Horizontal")
        return in->axes.x;
    if (name == "Vertical")
        return in->axes.y;
    return 0.0f;
}

void Input::AddSource(std::shared_ptr<InputSource> source) {
    sources.push_back(std::move(source));
}

void Input::RemoveSource(const InputSource* source) {
    std::erase_if(sources, [&](const auto& s) { return s.get() == source; });
}

void Input::ClaimPointer(int64_t pointerId) {
    if (!IsPointerClaimed(pointerId))
        claimedPointers.push_back(pointerId);
}

bool Input::IsPointerClaimed(int64_t pointerId) const {
    return std::find(claimedPointers.begin(), claimedPointers.end(), pointerId) != claimedPointers.end();
}

void Input::ReadInput() {
    const Engine* engine = Engine::Current();
    // Unscaled: a timeline goes on through a pause (time scale 0), or nothing could resume it.
    const double now = engine ? const_cast<Engine*>(engine)->GetTime().unscaledTime : 0.0;
    ++stepCount;
    axes = glm::vec2(0.0f);
    // Sources first: a scripted press queued now belongs to this frame.
    for (const auto& s : sources) s->Poll(*this, now);
    pointerEvents.swap(queuedPointers);
    queuedPointers.clear();
    buttonPresses.swap(queuedPresses);
    queuedPresses.clear();
    // Touch-driven sources see this frame's pointers (and the claims made on them) before their
    // axes count.
    for (const auto& s : sources) s->OnPointerEvents(*this);
    for (const auto& s : sources) {
        const glm::vec2 a = glm::clamp(s->Axes(), glm::vec2(-1.0f), glm::vec2(1.0f));
        if (glm::dot(a, a) > glm::dot(axes, axes))
            axes = a;
    }
    // A claim lasts while its pointer is down.
    for (const PointerEvent& e : pointerEvents) {
        if (e.kind == PointerEvent::Kind::Up)
            std::erase(claimedPointers, e.pointerId);
    }
}
