#pragma once
// An animator's state machine, shared by every animator that uses it (content: *.controller.json,
// see docs/anim.md). Immutable once loaded; the per-animator state lives in Animator.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Asset.h"

enum class AnimatorParameterType { Bool, Float };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float defaultValue = 0.0f;  // bools: 0 or 1
};

struct AnimatorCondition {
    enum class Mode { IsTrue, IsFalse, Greater, Less };
    int parameter = -1;  // index into the controller's parameters
    Mode mode = Mode::IsTrue;
    float threshold = 0.0f;
};

struct AnimatorTransition {
    int from = -1;  // state index on the layer, -1 for "from any state"
    int to = -1;
    float duration = 0.1f;                      // seconds of cross-fade
    float offset = 0.0f;                        // normalised time the target starts at
    float exitTime = -1.0f;                     // normalised time of the source it waits for; < 0: none
    bool canTransitionToSelf = false;           // any-state transitions only
    std::vector<AnimatorCondition> conditions;  // all must hold
};

struct AnimatorState {
    std::string name;
    std::shared_ptr<AnimationClip> clip;  // may be empty (a state that drives nothing)
    float speed = 1.0f;
    int speedParameter = -1;  // a float parameter multiplying the speed, or -1
};

struct AnimatorLayer {
    std::string name;
    float weight = 1.0f;  // the first layer always counts as 1
    // Node paths the layer drives (each with its descendants); empty: every node.
    std::vector<std::string> mask;
    int defaultState = 0;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;

    int FindState(std::string_view stateName) const;
    bool Drives(std::string_view path) const;
};

class AnimatorController final : public Asset {
public:
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;
    // Every animated property goes back to its value at bind time when no layer animates it this
    // frame; off, such properties keep whatever code or an earlier state left.
    bool writeDefaults = true;

    int FindParameter(std::string_view parameterName) const;
};
