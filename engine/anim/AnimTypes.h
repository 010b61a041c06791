#pragma once
// Registers the animation module's component type (Animator) and its asset loaders
// (AnimatorController from *.controller.json, AnimationClip from *.anim.json). Safe to call twice.
void RegisterAnimTypes();
