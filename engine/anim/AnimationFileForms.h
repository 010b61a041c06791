#pragma once
// The declared form of clip (*.anim.json) and controller (*.controller.json) files, read by the
// content field reader. Names stay names here (states, clips, parameters); AnimationJson checks them
// against each other and builds the runtime AnimationClip and AnimatorController. Parts whose JSON
// shape depends on other values are read by AnimationJson itself: a curve's "keys" ([time, value],
// the value's width set by the property), a parameter's "default" (true/false or a number) and the
// controller's "clips" (name → clip file path or inline clip).
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Fields.h"

struct CurveForm {
    std::string path;
    std::string property;
    CurveInterpolation interpolation = CurveInterpolation::Linear;
    void VisitFields(FieldVisitor& v) {
        v.Field("path", path);
        v.Field("property", property);
        v.Field("interpolation", interpolation);
    }
};

struct ClipForm {
    std::string name;
    float length = 1.0f;  // required
    bool loop = false;
    float speed = 1.0f;
    std::vector<CurveForm> curves;  // required
    void VisitFields(FieldVisitor& v) {
        v.Field("name", name);
        v.Field("length", length);
        v.Field("loop", loop);
        v.Field("speed", speed);
        v.Field("curves", curves);
    }
};

struct ParameterForm {
    std::string name;
    std::string type;  // "bool" or "float"
    void VisitFields(FieldVisitor& v) {
        v.Field("name", name);
        v.Field("type", type);
    }
};

struct ConditionForm {
    std::string parameter;
    bool is = true;
    float greater = 0.0f;
    float less = 0.0f;
    void VisitFields(FieldVisitor& v) {
        v.Field("parameter", parameter);
        v.Field("is", is);
        v.Field("greater", greater);
        v.Field("less", less);
    }
};

struct TransitionForm {
    std::string from;  // a state or "Any"
    std::string to;
    float duration = 0.1f;
    float offset = 0.0f;
    float exitTime = -1.0f;
    bool canTransitionToSelf = false;
    std::vector<ConditionForm> conditions;
    void VisitFields(FieldVisitor& v) {
        v.Field("from", from);
        v.Field("to", to);
        v.Field("duration", duration);
        v.Field("offset", offset);
        v.Field("exitTime", exitTime);
        v.Field("canTransitionToSelf", canTransitionToSelf);
        v.Field("conditions", conditions);
    }
};

struct StateForm {
    std::string name;
    std::string clip;  // a name in the controller's "clips"
    float speed = 1.0f;
    std::string speedParameter;
    void VisitFields(FieldVisitor& v) {
        v.Field("name", name);
        v.Field("clip", clip);
        v.Field("speed", speed);
        v.Field("speedParameter", speedParameter);
    }
};

struct LayerForm {
    std::string name;
    float weight = 1.0f;
    std::vector<std::string> mask;
    std::string blending = "override";
    std::string defaultState;
    std::vector<StateForm> states;
    std::vector<TransitionForm> transitions;
    void VisitFields(FieldVisitor& v) {
        v.Field("name", name);
        v.Field("weight", weight);
        v.Field("mask", mask);
        v.Field("blending", blending);
        v.Field("defaultState", defaultState);
        v.Field("states", states);
        v.Field("transitions", transitions);
    }
};

struct ControllerForm {
    std::vector<ParameterForm> parameters;
    bool writeDefaults = true;
    std::vector<LayerForm> layers;  // required
    void VisitFields(FieldVisitor& v) {
        v.Field("parameters", parameters);
        v.Field("writeDefaults", writeDefaults);
        v.Field("layers", layers);
    }
};
