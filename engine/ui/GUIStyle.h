#pragma once
// The look of an immediate-mode overlay label.
#include <glm/glm.hpp>

#include "engine/ui/TextAnchor.h"

struct GUIStyleState {
    glm::vec4 textColor{1.0f};
};

struct GUIStyle {
    TextAnchor alignment = TextAnchor::UpperLeft;
    int fontSize = 0;  // pixels; 0 means 14
    GUIStyleState normal;
};
