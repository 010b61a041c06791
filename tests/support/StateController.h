#pragma once
// An animator controller for tests: one layer ("Base") holding the named states with empty clips,
// the first being the default.
#include <initializer_list>
#include <memory>

#include "engine/anim/Animator.h"

inline std::shared_ptr<AnimatorController> StateController(std::initializer_list<const char*> states) {
    auto c = std::make_shared<AnimatorController>();
    AnimatorLayer layer;
    layer.name = "Base";
    for (const char* name : states) {
        AnimatorState state;
        state.name = name;
        layer.states.push_back(state);
    }
    c->layers.push_back(layer);
    return c;
}
