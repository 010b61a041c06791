/*
 * Turns a completed press into a click, which plays the interface's click sound, runs the bindings
 * from content through ButtonActions, and then calls the listeners added in code. Pointer state is
 * left to Selectable; Click itself checks none of it.
 */
#include "engine/ui/Button.h"

#include "engine/audio/Audio.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/ButtonActions.h"
#include "engine/ui/UiSystem.h"

void ButtonBinding::VisitFields(FieldVisitor& v) {
    v.Field("target", target);
    v.Field("action", action);
}

void Button::VisitFields(FieldVisitor& v) {
    Selectable::VisitFields(v);
    v.Field("onClick", onClick);
}

void Button::OnPointerUp(glm::vec2 screen, bool inside) {
    // Read before the base handler runs, so the test below uses the state from before the release
    // whatever that handler changes.
    const bool wasPressed = pressed;
    Selectable::OnPointerUp(screen, inside);
    if (wasPressed && inside && IsInteractable())
        Click();
}

void Button::Click() {
    if (const UiSystem* ui = UiSystem::Current(); ui && !ui->clickSound.empty())
        Audio::Play(ui->clickSound);
    // A broken binding is logged and passed over, so the remaining bindings and the listeners
    // still run.
    for (const ButtonBinding& b : onClick) {
        GameObject* target = b.target.Get();
        if (!target) {
            Log::Error("Button '" + gameObject().Name() + "': the target of action '" + b.action +
                       "' is missing");
            continue;
        }
        if (!ButtonActions::Invoke(*target, b.action)) {
            Log::Error("Button '" + gameObject().Name() + "': no component on '" + target->Name() +
                       "' has the action '" + b.action + "'");
        }
    }
    // Listeners may add listeners; index rather than iterate.
    for (size_t i = 0; i < listeners.size(); ++i)
        listeners[i]();
}
