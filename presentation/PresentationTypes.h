#pragma once
// Registers the presentation component types and the frame-time switch's button action.
void RegisterPresentationTypes();
