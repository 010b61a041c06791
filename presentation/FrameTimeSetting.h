#pragma once
// The player's switch for the frame-time readout: the stored setting "ShowFrameTime" (1 shown, 0 or
// absent hidden) decides at creation whether the readout object is active, and the button action
// "ToggleFrameTime" flips it and stores the new choice at once. The window binds F3 to the button
// that calls it (app/WindowRunner.cpp), so a key or a tap switches it.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class GameObject;

class FrameTimeSetting final : public Component {
public:
    static constexpr const char* kKey = "ShowFrameTime";

    Ref<GameObject> readout;  // the object carrying the readout

    bool IsShown() const;
    void ToggleFrameTime();

    void VisitFields(FieldVisitor& v) override;
    void Awake() override;
};
