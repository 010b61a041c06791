#pragma once
// A panel opened over the main menu by a folder above the flow (the shop). While one is open the
// pause menu's Back closes it, the joystick is blocked under it, and no input starts the play; the
// flow knows it only through this base, so it needs nothing from the folder that owns the panel.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class MenuOverlay : public Component {
public:
    // The overlay open now, or nullptr.
    static MenuOverlay* Open() { return s_open.Get(); }

    virtual void CloseOverlay() = 0;

protected:
    // Call when the panel opens and closes; the joystick follows at once.
    void Opened();
    void Closed();

private:
    inline static Ref<MenuOverlay> s_open;
};
