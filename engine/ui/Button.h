#pragma once
// A button: a click is a pointer going down on it and coming up over it (mouse or touch), or a
// scripted press of the button's object name (input timeline "press"). A click calls the actions
// bound in content, in order, then the listeners added in code.
//   "onClick": [{"target": <object reference>, "action": "GoToNextLevel"}]
// (see ButtonActions for how actions are registered). An action missing on its target is logged as
// an error naming the button.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"

struct ButtonBinding {
    Ref<GameObject> target;
    std::string action;
    void VisitFields(FieldVisitor& visitor);
};

class Button final : public Selectable {
public:
    std::vector<ButtonBinding> onClick;

    void VisitFields(FieldVisitor& visitor) override;
    void OnPointerUp(glm::vec2 screen, bool inside) override;

    // Listeners added in code (not copied by Instantiate).
    void AddListener(std::function<void()> listener) { listeners.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners.clear(); }
    // Runs the click now (ignores interactable: callers decide).
    void Click();

private:
    std::vector<std::function<void()>> listeners;
};
