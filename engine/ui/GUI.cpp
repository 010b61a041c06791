/*
 * Passes overlay labels to the current UiSystem and drops them without one.
 */
#include "engine/ui/GUI.h"

#include "engine/ui/UiSystem.h"

void GUI::Label(const Rect& position, std::string_view text, const GUIStyle& style) {
    if (UiSystem* ui = UiSystem::Current())
        ui->AddOverlayLabel(position, text, style);
}
