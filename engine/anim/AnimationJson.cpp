#include "engine/anim/AnimationJson.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/content/AssetLoaders.h"
#include "engine/math/MathUtil.h"

using nlohmann::json;

namespace {

// Collects errors for one file; every check names the JSON pointer it looked at.
class Reader {
public:
    explicit Reader(AssetLoadContext& c) : context(c) {}
    bool ok = true;

    void Fail(const std::string& pointer, const std::string& what) {
        context.Error(pointer, what);
        ok = false;
    }
    bool IsObject(const json& j, const std::string& pointer) {
        if (j.is_object())
            return true;
        Fail(pointer, "expected an object");
        return false;
    }
    void KnownKeys(const json& j, const std::string& pointer, std::initializer_list<const char*> keys) {
        for (const auto& [key, value] : j.items()) {
            bool known = false;
            for (const char* k : keys)
                known = known || key == k;
            if (!known)
                Fail(pointer + "/" + key, "unknown key");
        }
    }
    std::string String(const json& j, const char* key, const std::string& pointer, bool required,
                       std::string fallback = {}) {
        if (!j.contains(key)) {
            if (required)
                Fail(pointer, std::string("missing \"") + key + "\" (a string)");
            return fallback;
        }
        if (!j[key].is_string()) {
            Fail(pointer + "/" + key, "expected a string");
            return fallback;
        }
        return j[key].get<std::string>();
    }
    float Number(const json& j, const char* key, const std::string& pointer, float fallback) {
        if (!j.contains(key))
            return fallback;
        if (!j[key].is_number()) {
            Fail(pointer + "/" + key, "expected a number");
            return fallback;
        }
        return j[key].get<float>();
    }
    bool Bool(const json& j, const char* key, const std::string& pointer, bool fallback) {
        if (!j.contains(key))
            return fallback;
        if (!j[key].is_boolean()) {
            Fail(pointer + "/" + key, "expected true or false");
            return fallback;
        }
        return j[key].get<bool>();
    }
    const json* Array(const json& j, const char* key, const std::string& pointer, bool required) {
        if (!j.contains(key)) {
            if (required)
                Fail(pointer, std::string("missing \"") + key + "\" (an array)");
            return nullptr;
        }
        if (!j[key].is_array()) {
            Fail(pointer + "/" + key, "expected an array");
            return nullptr;
        }
        return &j[key];
    }

private:
    AssetLoadContext& context;
};

int ValueWidth(const AnimationCurve& c) {
    switch (c.property) {
        case AnimProperty::Position:
        case AnimProperty::Scale:
        case AnimProperty::Rotation:
            return 3;
        case AnimProperty::Color:
            return 4;
        default:
            return 0;  // 1 for alpha and active; any width for fields
    }
}

bool ParseProperty(const std::string& text, AnimationCurve& c) {
    if (text == "position")
        c.property = AnimProperty::Position;
    else if (text == "rotation")
        c.property = AnimProperty::Rotation;
    else if (text == "scale")
        c.property = AnimProperty::Scale;
    else if (text == "active")
        c.property = AnimProperty::Active;
    else if (text == "color")
        c.property = AnimProperty::Color;
    else if (text == "alpha")
        c.property = AnimProperty::Alpha;
    else {
        const size_t dot = text.find('.');
        if (dot == std::string::npos || dot == 0 || dot + 1 == text.size())
            return false;
        c.property = AnimProperty::Field;
        c.componentType = text.substr(0, dot);
        c.field = text.substr(dot + 1);
    }
    return true;
}

bool ParseKeyValue(const json& v, AnimationCurve& c, glm::vec4& out, Reader& r, const std::string& pointer) {
    const int width = ValueWidth(c);
    if (v.is_boolean()) {
        if (width != 0) {
            r.Fail(pointer, "expected " + std::to_string(width) + " numbers");
            return false;
        }
        out = glm::vec4(v.get<bool>() ? 1.0f : 0.0f);
        return true;
    }
    if (v.is_number()) {
        if (width != 0) {
            r.Fail(pointer, "expected " + std::to_string(width) + " numbers");
            return false;
        }
        out = glm::vec4(v.get<float>());
        return true;
    }
    if (!v.is_array() || v.empty() || v.size() > 4) {
        r.Fail(pointer, "expected a number, true/false or an array of 1 to 4 numbers");
        return false;
    }
    if (width != 0 && int(v.size()) != width) {
        r.Fail(pointer, "expected " + std::to_string(width) + " numbers");
        return false;
    }
    if (width == 0 && (c.property == AnimProperty::Alpha || c.property == AnimProperty::Active)) {
        r.Fail(pointer, "expected one value");
        return false;
    }
    out = glm::vec4(0.0f);
    for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number()) {
            r.Fail(pointer + "/" + std::to_string(i), "expected a number");
            return false;
        }
        out[int(i)] = v[i].get<float>();
    }
    if (c.property == AnimProperty::Rotation) {
        const glm::quat q = Math::EulerToQuat(glm::vec3(out));
        out = glm::vec4(q.x, q.y, q.z, q.w);
    }
    return true;
}

std::string Escape(const std::string& key) {
    std::string out;
    for (char ch : key) {
        if (ch == '~')
            out += "~0";
        else if (ch == '/')
            out += "~1";
        else
            out += ch;
    }
    return out;
}

}  // namespace

std::shared_ptr<AnimationClip> AnimationJson::ParseClip(const json& j, const std::string& pointer,
                                                        const std::string& fallbackName,
                                                        AssetLoadContext& context) {
    Reader r(context);
    if (!r.IsObject(j, pointer))
        return nullptr;
    r.KnownKeys(j, pointer, {"name", "length", "loop", "speed", "curves"});
    auto clip = std::make_shared<AnimationClip>();
    clip->name = r.String(j, "name", pointer, false, fallbackName);
    if (clip->name.empty())
        r.Fail(pointer, "the clip needs a \"name\"");
    if (!j.contains("length"))
        r.Fail(pointer, "missing \"length\" (seconds, > 0)");
    clip->length = r.Number(j, "length", pointer, 1.0f);
    if (j.contains("length") && !(clip->length > 0.0f))
        r.Fail(pointer + "/length", "must be greater than 0");
    clip->loop = r.Bool(j, "loop", pointer, false);
    clip->speed = r.Number(j, "speed", pointer, 1.0f);
    if (const json* curves = r.Array(j, "curves", pointer, true)) {
        for (size_t i = 0; i < curves->size(); ++i) {
            const std::string cp = pointer + "/curves/" + std::to_string(i);
            const json& cj = (*curves)[i];
            if (!r.IsObject(cj, cp))
                continue;
            r.KnownKeys(cj, cp, {"path", "property", "interpolation", "keys"});
            AnimationCurve curve;
            curve.path = r.String(cj, "path", cp, false);
            const std::string property = r.String(cj, "property", cp, true);
            if (cj.contains("property") && cj["property"].is_string() && !ParseProperty(property, curve)) {
                r.Fail(cp + "/property",
                       "expected position, rotation, scale, active, color, alpha or Component.field, got \"" +
                           property + "\"");
                continue;
            }
            const std::string interp = r.String(cj, "interpolation", cp, false, "linear");
            if (interp == "linear")
                curve.interpolation = CurveInterpolation::Linear;
            else if (interp == "smooth")
                curve.interpolation = CurveInterpolation::Smooth;
            else if (interp == "step")
                curve.interpolation = CurveInterpolation::Step;
            else
                r.Fail(cp + "/interpolation", "expected linear, smooth or step");
            const json* keys = r.Array(cj, "keys", cp, true);
            if (!keys)
                continue;
            if (keys->empty())
                r.Fail(cp + "/keys", "needs at least one key");
            for (size_t k = 0; k < keys->size(); ++k) {
                const std::string kp = cp + "/keys/" + std::to_string(k);
                const json& kj = (*keys)[k];
                if (!kj.is_array() || kj.size() != 2 || !kj[0].is_number()) {
                    r.Fail(kp, "expected [time, value]");
                    continue;
                }
                AnimationKey key;
                key.time = kj[0].get<float>();
                if (key.time < 0.0f || key.time > clip->length + 1e-4f) {
                    r.Fail(kp + "/0", "key time outside the clip's length");
                }
                if (!curve.keys.empty() && key.time <= curve.keys.back().time) {
                    r.Fail(kp + "/0", "key times must increase");
                }
                if (!ParseKeyValue(kj[1], curve, key.value, r, kp + "/1"))
                    continue;
                curve.keys.push_back(key);
            }
            clip->curves.push_back(std::move(curve));
        }
    }
    return r.ok ? clip : nullptr;
}

std::shared_ptr<AnimatorController> AnimationJson::ParseController(const json& j, AssetLoadContext& context) {
    Reader r(context);
    if (!r.IsObject(j, ""))
        return nullptr;
    r.KnownKeys(j, "", {"parameters", "clips", "layers", "writeDefaults"});
    auto controller = std::make_shared<AnimatorController>();
    controller->writeDefaults = r.Bool(j, "writeDefaults", "", true);

    if (const json* params = r.Array(j, "parameters", "", false)) {
        for (size_t i = 0; i < params->size(); ++i) {
            const std::string pp = "/parameters/" + std::to_string(i);
            const json& pj = (*params)[i];
            if (!r.IsObject(pj, pp))
                continue;
            r.KnownKeys(pj, pp, {"name", "type", "default"});
            AnimatorParameter p;
            p.name = r.String(pj, "name", pp, true);
            const std::string type = r.String(pj, "type", pp, true);
            if (type == "bool") {
                p.type = AnimatorParameterType::Bool;
                p.defaultValue = r.Bool(pj, "default", pp, false) ? 1.0f : 0.0f;
            } else if (type == "float") {
                p.type = AnimatorParameterType::Float;
                p.defaultValue = r.Number(pj, "default", pp, 0.0f);
            } else if (pj.contains("type")) {
                r.Fail(pp + "/type", "expected \"bool\" or \"float\"");
            }
            if (controller->FindParameter(p.name) >= 0)
                r.Fail(pp + "/name", "duplicate parameter \"" + p.name + "\"");
            controller->parameters.push_back(std::move(p));
        }
    }

    // Clips by name: inline objects, or paths of *.anim.json files (shared between controllers).
    std::vector<std::pair<std::string, std::shared_ptr<AnimationClip>>> clips;
    if (j.contains("clips")) {
        if (!j["clips"].is_object()) {
            r.Fail("/clips", "expected an object of clip name to clip or file path");
        } else {
            for (const auto& [name, value] : j["clips"].items()) {
                const std::string cp = "/clips/" + Escape(name);
                std::shared_ptr<AnimationClip> clip;
                if (value.is_string()) {
                    clip = std::dynamic_pointer_cast<AnimationClip>(
                        context.LoadAsset(typeid(AnimationClip), value.get<std::string>(), cp));
                    if (!clip)
                        r.ok = false;  // the context recorded why
                } else {
                    clip = ParseClip(value, cp, name, context);
                    if (!clip)
                        r.ok = false;
                }
                clips.emplace_back(name, clip);
            }
        }
    }
    auto findClip = [&](const std::string& name) -> const std::shared_ptr<AnimationClip>* {
        for (const auto& [n, c] : clips) {
            if (n == name)
                return &c;
        }
        return nullptr;
    };

    const json* layers = r.Array(j, "layers", "", true);
    if (layers && layers->empty())
        r.Fail("/layers", "needs at least one layer");
    for (size_t li = 0; layers && li < layers->size(); ++li) {
        const std::string lp = "/layers/" + std::to_string(li);
        const json& lj = (*layers)[li];
        if (!r.IsObject(lj, lp))
            continue;
        r.KnownKeys(lj, lp, {"name", "weight", "mask", "blending", "defaultState", "states", "transitions"});
        AnimatorLayer layer;
        layer.name = r.String(lj, "name", lp, false, "Layer " + std::to_string(li));
        layer.weight = r.Number(lj, "weight", lp, 1.0f);
        if (layer.weight < 0.0f || layer.weight > 1.0f)
            r.Fail(lp + "/weight", "expected 0 … 1");
        const std::string blending = r.String(lj, "blending", lp, false, "override");
        if (blending != "override")
            r.Fail(lp + "/blending", "only \"override\" blending is supported");
        if (const json* mask = r.Array(lj, "mask", lp, false)) {
            for (size_t m = 0; m < mask->size(); ++m) {
                if (!(*mask)[m].is_string()) {
                    r.Fail(lp + "/mask/" + std::to_string(m), "expected a node path");
                    continue;
                }
                layer.mask.push_back((*mask)[m].get<std::string>());
            }
        }
        if (const json* states = r.Array(lj, "states", lp, true)) {
            for (size_t si = 0; si < states->size(); ++si) {
                const std::string sp = lp + "/states/" + std::to_string(si);
                const json& sj = (*states)[si];
                if (!r.IsObject(sj, sp))
                    continue;
                r.KnownKeys(sj, sp, {"name", "clip", "speed", "speedParameter"});
                AnimatorState state;
                state.name = r.String(sj, "name", sp, true);
                if (layer.FindState(state.name) >= 0)
                    r.Fail(sp + "/name", "duplicate state \"" + state.name + "\"");
                const std::string clipName = r.String(sj, "clip", sp, false);
                if (!clipName.empty()) {
                    const auto* clip = findClip(clipName);
                    if (!clip)
                        r.Fail(sp + "/clip", "no clip \"" + clipName + "\" in \"clips\"");
                    else
                        state.clip = *clip;
                }
                state.speed = r.Number(sj, "speed", sp, 1.0f);
                const std::string sparam = r.String(sj, "speedParameter", sp, false);
                if (!sparam.empty()) {
                    state.speedParameter = controller->FindParameter(sparam);
                    if (state.speedParameter < 0 ||
                        controller->parameters[state.speedParameter].type != AnimatorParameterType::Float) {
                        r.Fail(sp + "/speedParameter", "no float parameter \"" + sparam + "\"");
                        state.speedParameter = -1;
                    }
                }
                layer.states.push_back(std::move(state));
            }
            if (states->empty())
                r.Fail(lp + "/states", "needs at least one state");
        }
        const std::string defaultState = r.String(lj, "defaultState", lp, false);
        if (!defaultState.empty()) {
            layer.defaultState = layer.FindState(defaultState);
            if (layer.defaultState < 0) {
                r.Fail(lp + "/defaultState", "no state \"" + defaultState + "\" on this layer");
                layer.defaultState = 0;
            }
        }
        if (const json* transitions = r.Array(lj, "transitions", lp, false)) {
            for (size_t ti = 0; ti < transitions->size(); ++ti) {
                const std::string tp = lp + "/transitions/" + std::to_string(ti);
                const json& tj = (*transitions)[ti];
                if (!r.IsObject(tj, tp))
                    continue;
                r.KnownKeys(
                    tj, tp,
                    {"from", "to", "duration", "offset", "exitTime", "canTransitionToSelf", "conditions"});
                AnimatorTransition t;
                const std::string from = r.String(tj, "from", tp, true);
                const std::string to = r.String(tj, "to", tp, true);
                t.from = from == "Any" ? -1 : layer.FindState(from);
                if (from != "Any" && t.from < 0 && tj.contains("from"))
                    r.Fail(tp + "/from", "no state \"" + from + "\" on this layer");
                t.to = layer.FindState(to);
                if (t.to < 0 && tj.contains("to"))
                    r.Fail(tp + "/to", "no state \"" + to + "\" on this layer");
                t.duration = r.Number(tj, "duration", tp, 0.1f);
                if (t.duration < 0.0f)
                    r.Fail(tp + "/duration", "must not be negative");
                t.offset = r.Number(tj, "offset", tp, 0.0f);
                t.exitTime = r.Number(tj, "exitTime", tp, -1.0f);
                t.canTransitionToSelf = r.Bool(tj, "canTransitionToSelf", tp, false);
                if (const json* conds = r.Array(tj, "conditions", tp, false)) {
                    for (size_t ci = 0; ci < conds->size(); ++ci) {
                        const std::string cp = tp + "/conditions/" + std::to_string(ci);
                        const json& cj = (*conds)[ci];
                        if (!r.IsObject(cj, cp))
                            continue;
                        r.KnownKeys(cj, cp, {"parameter", "is", "greater", "less"});
                        AnimatorCondition c;
                        const std::string pname = r.String(cj, "parameter", cp, true);
                        c.parameter = controller->FindParameter(pname);
                        if (c.parameter < 0) {
                            if (cj.contains("parameter"))
                                r.Fail(cp + "/parameter", "no parameter \"" + pname + "\"");
                            continue;
                        }
                        const bool isBool =
                            controller->parameters[c.parameter].type == AnimatorParameterType::Bool;
                        const int tests =
                            int(cj.contains("is")) + int(cj.contains("greater")) + int(cj.contains("less"));
                        if (tests != 1) {
                            r.Fail(cp, "expected exactly one of \"is\", \"greater\", \"less\"");
                            continue;
                        }
                        if (cj.contains("is")) {
                            if (!isBool)
                                r.Fail(cp + "/is", "\"is\" tests a bool parameter; use greater/less");
                            c.mode = r.Bool(cj, "is", cp, true) ? AnimatorCondition::Mode::IsTrue
                                                                : AnimatorCondition::Mode::IsFalse;
                        } else {
                            if (isBool)
                                r.Fail(cp, "a bool parameter is tested with \"is\"");
                            const bool greater = cj.contains("greater");
                            c.mode =
                                greater ? AnimatorCondition::Mode::Greater : AnimatorCondition::Mode::Less;
                            c.threshold = r.Number(cj, greater ? "greater" : "less", cp, 0.0f);
                        }
                        t.conditions.push_back(c);
                    }
                }
                if (t.conditions.empty() && t.exitTime < 0.0f) {
                    r.Fail(tp, "a transition needs conditions or an \"exitTime\"");
                }
                layer.transitions.push_back(std::move(t));
            }
        }
        controller->layers.push_back(std::move(layer));
    }
    return r.ok ? controller : nullptr;
}

std::shared_ptr<Asset> AnimationJson::LoadClip(const std::string& reference, const std::string& pointer,
                                               AssetLoadContext& context) {
    const auto json = context.ReadJson(reference, pointer);
    if (!json)
        return nullptr;
    std::string stem = reference.substr(reference.find_last_of('/') + 1);
    stem = stem.substr(0, stem.find('.'));
    auto clip = ParseClip(*json, "", stem, context);
    if (clip)
        clip->path = reference;
    return clip;
}

std::shared_ptr<Asset> AnimationJson::LoadController(const std::string& reference, const std::string& pointer,
                                                     AssetLoadContext& context) {
    const auto json = context.ReadJson(reference, pointer);
    if (!json)
        return nullptr;
    auto controller = ParseController(*json, context);
    if (controller)
        controller->path = reference;
    return controller;
}
