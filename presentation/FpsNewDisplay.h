#pragma once
// A frame-time readout in a user-interface text: the Text on the same object shows the smoothed
// frame time and rate (FrameTimeReadout), updated every frame.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "presentation/FrameTimeReadout.h"

class Text;

class FpsNewDisplay final : public Component {
public:
    float DeltaTime() const { return readout.DeltaTime(); }

    void Awake() override;
    void Update() override;

private:
    FrameTimeReadout readout;
    Ref<Text> txt;
};
