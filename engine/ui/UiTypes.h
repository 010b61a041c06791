#pragma once
// Registers the user interface's component types (Canvas, RectTransform, Image, Text, Button,
// Slider, WorldAnchoredUI). Safe to call twice.
void RegisterUiTypes();
