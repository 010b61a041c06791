#include "presentation/FpsNewDisplay.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"

void FpsNewDisplay::Awake() {
    txt = gameObject().GetComponent<Text>();
}

void FpsNewDisplay::Update() {
    // The real duration of the frame: a readout of how fast the game runs, whatever the time scale.
    readout.Add(Engine::Instance().GetTime().unscaledDeltaTime);
    if (Text* text = txt.Get())
        text->text.assign(readout.Text());  // keeps its storage: no allocation from frame to frame
}
