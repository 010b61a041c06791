/*
 * Finds states and parameters by name, -1 when there is none, and tests node paths against a
 * layer's mask.
 */
#include "engine/anim/AnimatorController.h"

int AnimatorLayer::FindState(std::string_view stateName) const {
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == stateName)
            return static_cast<int>(i);
    }
    return -1;
}

bool AnimatorLayer::Drives(std::string_view path) const {
    if (mask.empty())
        return true;
    for (const std::string& m : mask) {
        if (m.empty())
            return true;
        // The slash test matches whole path segments: mask "Hips/Arm" drives "Hips/Arm" and
        // "Hips/Arm/Hand" but not "Hips/Armor".
        if (path.size() >= m.size() && path.compare(0, m.size(), m) == 0 &&
            (path.size() == m.size() || path[m.size()] == '/')) {
            return true;
        }
    }
    return false;
}

int AnimatorController::FindParameter(std::string_view parameterName) const {
    for (size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i].name == parameterName)
            return static_cast<int>(i);
    }
    return -1;
}
