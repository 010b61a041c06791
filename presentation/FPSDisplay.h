#pragma once
// A frame-time readout drawn as an immediate-mode overlay label in the screen's top-left corner: the
// smoothed frame time and rate (FrameTimeReadout) in opaque green, the font and the label's height
// (H × 2) ÷ 100 pixels of the screen's height H (integer division), as wide as the screen.
#include "engine/core/Component.h"
#include "engine/ui/GUIStyle.h"
#include "engine/ui/Rect.h"
#include "presentation/FrameTimeReadout.h"

class FPSDisplay final : public Component {
public:
    float DeltaTime() const { return readout.DeltaTime(); }

    // The label's rectangle and style for a screen of width × height pixels.
    static Rect LabelRect(int width, int height);
    static GUIStyle LabelStyle(int height);

    void Update() override;
    void OnGUI() override;

private:
    FrameTimeReadout readout;
};
