#include "flow/MenuOverlay.h"

#include "flow/MainMenuScript.h"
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

// An overlay may hide the menu's panel while it is open; switching the panel on again starts its
// track's animators over, so the menu shows its track once more.
void MenuOverlay::Closed() {
    if (s_open.Get() == this)
        s_open = nullptr;
    RefreshJoystick();
    if (MainMenuScript* menu = MainMenuScript::Instance.Get())
        menu->ShowTrack();
}
