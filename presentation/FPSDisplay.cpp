#include "presentation/FPSDisplay.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/ui/GUI.h"
#include "engine/ui/Screen.h"

Rect FPSDisplay::LabelRect(int width, int height) {
    return Rect{0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height * 2 / 100)};
}

GUIStyle FPSDisplay::LabelStyle(int height) {
    GUIStyle style;
    style.alignment = TextAnchor::UpperLeft;
    style.fontSize = height * 2 / 100;
    style.normal.textColor = glm::vec4(0.0f, 1.0f, 0.0f, 1.0f);
    return style;
}

void FPSDisplay::Update() {
    // The real duration of the frame: a readout of how fast the game runs, whatever the time scale.
    readout.Add(Engine::Instance().GetTime().unscaledDeltaTime);
}

void FPSDisplay::OnGUI() {
    const int w = Screen::Width(), h = Screen::Height();
    GUI::Label(LabelRect(w, h), readout.Text(), LabelStyle(h));
}
