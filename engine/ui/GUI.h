#pragma once
// Immediate-mode overlay drawing for OnGUI (frame-rate readouts and debug text): what a component
// draws in its OnGUI shows for that frame only, over every canvas. Rectangles are screen pixels,
// origin top left. Outside the overlay pass (or without a UiSystem) calls do nothing.
#include <string_view>

#include "engine/ui/GUIStyle.h"
#include "engine/ui/Rect.h"

class GUI {
public:
    static void Label(const Rect& position, std::string_view text, const GUIStyle& style);
    static void Label(const Rect& position, std::string_view text) { Label(position, text, GUIStyle{}); }
};
