#include "flow/MenuOverlay.h"

#include "flow/PauseMenu.h"

namespace {
void RefreshJoystick() {
    if (PauseMenu* pause = PauseMenu::Instance.Get())
        pause->UpdateJoystick();
}
}  // namespace

void MenuOverlay::Opened() {
    s_open = this;
    RefreshJoystick();
}

void MenuOverlay::Closed() {
    if (s_open.Get() == this)
        s_open = nullptr;
    RefreshJoystick();
}
