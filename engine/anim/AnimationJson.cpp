/*
 * Builds clips and controllers from JSON in two steps: the field reader fills the plain form
 * structs, then the functions here check names against each other and turn them into indices and
 * shared clips. Problems are recorded in the AssetFile and work goes on where it can, so one load
 * reports many of them; ParseClip and ParseController compare error counts at the end and return
 * null if any were added. Order matters: parameters and clips come before layers, and a layer's
 * states before its transitions, because the later parts look up the earlier ones.
 */
#include "engine/anim/AnimationJson.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/AnimationFileForms.h"
#include "engine/content/AssetFile.h"
#include "engine/content/ContentError.h"

using nlohmann::json;

namespace {

// Keys every clip and controller object must have, and keys read here because their shape depends
// on other values; inline clips of a controller follow the clip file's rules.
const std::vector<std::pair<std::string, std::string>> kRequired = {
    {"AnimationClip", "length"},
    {"AnimationClip", "curves"},
    {"AnimationClip.curves", "property"},
    {"AnimationClip.curves", "keys"},
    {"AnimatorController", "layers"},
    {"AnimatorController.parameters", "name"},
    {"AnimatorController.parameters", "type"},
    {"AnimatorController.layers", "states"},
    {"AnimatorController.layers.states", "name"},
    {"AnimatorController.layers.transitions", "from"},
    {"AnimatorController.layers.transitions", "to"},
    {"AnimatorController.layers.transitions.conditions", "parameter"},
};

// JSON schema pieces for the keys that this code reads by hand. They are looser than the readers:
// the schema accepts any time from 0 and any value shape, while ReadKeys and ReadKeyValue also
// check the clip's length, the order of times and the width the property asks for. A change to
// what those readers accept belongs here too.
std::vector<AssetFileForm::HandReadKey> ReadHere() {
    const json number = {{"type", "number"}};
    // json::array makes the list explicit, because nlohmann reads a brace list made up only of
    // [string, value] pairs as an object.
    const json keyValue = {{"anyOf", json::array({number,
                                                  {{"type", "boolean"}},
                                                  {{"type", "array"}, {"items", number}, {"minItems", 1},
                                                   {"maxItems", 4}}})}};
    // A key is a fixed pair, for example [0.5, [0, 90, 0]]: prefixItems types each place and the
    // equal minItems and maxItems fix the size at two.
    const json key = {{"type", "array"},
                      {"prefixItems", json::array({{{"type", "number"}, {"minimum", 0}}, keyValue})},
                      {"minItems", 2},
                      {"maxItems", 2}};
    return {
        {"AnimationClip.curves", "keys", {{"type", "array"}, {"minItems", 1}, {"items", key}}},
        {"AnimatorController.parameters", "default", {{"type", json::array({"boolean", "number"})}}},
        {"AnimatorController", "clips",
         {{"type", "object"},
          {"additionalProperties",
           {{"anyOf", json::array({{{"type", "string"}}, {{"$ref", "#/$defs/asset.AnimationClip"}}})}}}}},
    };
}

// Both file kinds get the same full tables; the owner names the root object, and the entries are
// told apart by their dotted owner path.
AssetFileForm MakeForm(const char* suffix, const char* owner, std::function<void(FieldVisitor&)> visit) {
    AssetFileForm form;
    form.suffix = suffix;
    form.owner = owner;
    form.visitFields = std::move(visit);
    form.required = kRequired;
    form.readByLoader = ReadHere();
    return form;
}

// Extends a JSON pointer by an array index: At("/layers", 2) gives "/layers/2".
std::string At(const std::string& pointer, size_t index) {
    return pointer + "/" + std::to_string(index);
}

// Numbers per key value: 3 for position, rotation and scale, 4 for color; 0 for one value (alpha,
// active) and for component fields (a number, true/false or 1 to 4 numbers).
int ValueWidth(const AnimationCurve& c) {
    switch (c.property) {
        case AnimProperty::Position:
        case AnimProperty::Scale:
        case AnimProperty::Rotation:
            return 3;
        case AnimProperty::Color:
            return 4;
        default:
            return 0;
    }
}

// Sets the curve's target from its property text. The fixed names are tried first; other text must
// be a component type and a field joined by a dot. On false the curve is left unchanged.
bool ParseProperty(const std::string& text, AnimationCurve& c) {
    static const std::pair<const char*, AnimProperty> kNames[] = {
        {"position", AnimProperty::Position}, {"rotation", AnimProperty::Rotation},
        {"scale", AnimProperty::Scale},       {"active", AnimProperty::Active},
        {"color", AnimProperty::Color},       {"alpha", AnimProperty::Alpha},
    };
    for (const auto& [name, property] : kNames) {
        if (text == name) {
            c.property = property;
            return true;
        }
    }
    // Splits at the first dot: "Image.fillAmount" gives "Image" and "fillAmount". Text without a
    // dot, or with nothing before or after it, is refused.
    const size_t dot = text.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == text.size())
        return false;
    c.property = AnimProperty::Field;
    c.componentType = text.substr(0, dot);
    c.field = text.substr(dot + 1);
    return true;
}

// One key value at pointer into out; false (with the error recorded) when it does not fit the curve.
bool ReadKeyValue(const json& v, const AnimationCurve& c, glm::vec4& out, AssetFile& file,
                  const std::string& pointer) {
    // ReadValue reports through the file's error list, so a count that has not moved is the sign
    // of success.
    const int before = file.ErrorCount();
    // These two take exactly one value. The flag sends them to the single-number read below even
    // when the JSON holds an array, so that the array is not taken as a vector.
    const bool single = c.property == AnimProperty::Alpha || c.property == AnimProperty::Active;
    switch (ValueWidth(c)) {
        case 3:
            if (c.IsRotation()) {
                // Starts as the identity, w first in glm's constructor. The value is then stored
                // as x, y, z, w, the order in which the clip's interpolation unpacks it.
                glm::quat q(1, 0, 0, 0);
                file.ReadValue(v, pointer, "AnimationClip key", q);
                out = glm::vec4(q.x, q.y, q.z, q.w);
            } else {
                glm::vec3 value(0.0f);
                file.ReadValue(v, pointer, "AnimationClip key", value);
                out = glm::vec4(value, 0.0f);
            }
            return file.ErrorCount() == before;
        case 4:
            file.ReadValue(v, pointer, "AnimationClip key", out);
            return file.ErrorCount() == before;
        default:
            break;
    }
    if (v.is_boolean()) {
        bool b = false;
        file.ReadValue(v, pointer, "AnimationClip key", b);
        // Fills all four components with 1 or 0, so x holds the flag as AnimationKey expects.
        out = glm::vec4(b ? 1.0f : 0.0f);
        return true;
    }
    if (v.is_number() || single) {
        float f = 0.0f;
        file.ReadValue(v, pointer, "AnimationClip key", f);
        out = glm::vec4(f);
        return file.ErrorCount() == before;
    }
    std::vector<float> values;
    file.ReadValue(v, pointer, "AnimationClip key", values);
    if (file.ErrorCount() != before)
        return false;
    if (values.empty() || values.size() > 4) {
        file.Error(pointer, "expected a number, true or false, or an array of 1 to 4 numbers");
        return false;
    }
    // Components that are not given stay zero: [2, 5] becomes (2, 5, 0, 0).
    out = glm::vec4(0.0f);
    for (size_t i = 0; i < values.size(); ++i)
        out[static_cast<int>(i)] = values[i];
    return true;
}

// Reads the curve's [time, value] pairs. A bad key is reported and the loop goes on, so all keys
// are checked in one pass. The curve's property must be parsed before this call, because it
// decides the shape of each value.
void ReadKeys(const json& keys, const std::string& pointer, float length, AnimationCurve& curve, AssetFile& file) {
    if (!keys.is_array()) {
        file.Error(pointer, "expected a list (JSON array) of keys [time, value]");
        return;
    }
    if (keys.empty())
        file.Error(pointer, "needs at least one key");
    for (size_t k = 0; k < keys.size(); ++k) {
        const std::string kp = At(pointer, k);
        const json& kj = keys[k];
        if (!kj.is_array() || kj.size() != 2) {
            file.Error(kp, "expected a key [time, value]");
            continue;
        }
        AnimationKey key;
        // A key whose time cannot be read is skipped, otherwise its default time of 0 would cause
        // a second, misleading error in the checks below.
        const int before = file.ErrorCount();
        file.ReadValue(kj[0], kp + "/0", "AnimationClip key", key.time);
        if (file.ErrorCount() != before)
            continue;
        // The small tolerance lets a key sit on the clip's end despite float rounding: with length
        // 1.2, a time of 1.20005 passes and 1.21 does not.
        if (key.time < 0.0f || key.time > length + 1e-4f)
            file.Error(kp + "/0", "key time outside the clip's length");
        // Times must rise strictly, since Sample searches the keys by time. The comparison is with
        // the last key that was kept, so 0, 0.5, 0.5 reports the third.
        if (!curve.keys.empty() && key.time <= curve.keys.back().time)
            file.Error(kp + "/0", "key times must increase");
        if (ReadKeyValue(kj[1], curve, key.value, file, kp + "/1"))
            curve.keys.push_back(key);
    }
}

// Fills controller.parameters in file order; conditions and speed parameters later refer to a
// parameter by its index there, so this runs before the layers are built. The raw JSON is read
// beside the form because "default" is a bool or a number depending on the type.
void BuildParameters(const ControllerForm& form, const json& j, AnimatorController& controller, AssetFile& file) {
    for (size_t i = 0; i < form.parameters.size(); ++i) {
        const std::string pp = At("/parameters", i);
        const json& pj = j["parameters"][i];
        AnimatorParameter p;
        p.name = form.parameters[i].name;
        const std::string& type = form.parameters[i].type;
        const auto d = pj.find("default");
        if (type == "bool") {
            p.type = AnimatorParameterType::Bool;
            bool value = false;
            if (d != pj.end())
                file.ReadValue(*d, pp + "/default", "AnimatorParameter", value);
            // Bool and float parameters share one float default; true is stored as 1 and false as
            // 0.
            p.defaultValue = value ? 1.0f : 0.0f;
        } else if (type == "float") {
            p.type = AnimatorParameterType::Float;
            if (d != pj.end())
                file.ReadValue(*d, pp + "/default", "AnimatorParameter", p.defaultValue);
        } else if (pj.contains("type")) {
            file.Error(pp + "/type", "expected one of: bool, float");
        }
        // Checked before the push, or the parameter would find itself.
        if (controller.FindParameter(p.name) >= 0)
            file.Error(pp + "/name", "duplicate parameter \"" + p.name + "\"");
        // Added even after an error, so that conditions naming it do not raise follow-on errors;
        // the recorded error still fails the load.
        controller.parameters.push_back(std::move(p));
    }
}

using NamedClips = std::vector<std::pair<std::string, std::shared_ptr<AnimationClip>>>;

// Clips by name: inline objects, or paths of *.anim.json files (shared between controllers).
NamedClips ReadClips(const json& j, AssetFile& file) {
    NamedClips clips;
    const auto list = j.find("clips");
    // The "clips" key is optional; without it the list is empty, and a state that names a clip is
    // reported in BuildStates.
    if (list == j.end())
        return clips;
    if (!list->is_object()) {
        file.Error("/clips", "expected an object of clip name to clip or clip file path");
        return clips;
    }
    for (const auto& [name, value] : list->items()) {
        // A clip name is free text and may hold a "/", which separates steps in a JSON pointer, so
        // it is converted before being appended.
        const std::string cp = "/clips/" + JsonPointerToken(name);
        std::shared_ptr<AnimationClip> clip;
        if (value.is_string()) {
            std::shared_ptr<AnimationClip> typed;
            file.ReadValue(value, cp, "AnimatorController.clips", typed);
            clip = typed;
        } else if (value.is_object()) {
            // The key in "clips" is the fallback name, so an inline clip may leave out its own
            // "name".
            clip = AnimationJson::ParseClip(value, cp, name, file);
        } else {
            file.Error(cp, "expected a clip file path (a string) or an inline clip (an object)");
        }
        // A clip that failed to load is listed too, as null. States can then find the name, and
        // only the real error is reported.
        clips.emplace_back(name, clip);
    }
    return clips;
}

// Appends the layer's states in file order, which fixes the indices that transitions and the
// default state use. The controller's parameters must be complete by now, since speedParameter is
// resolved against them.
void BuildStates(const LayerForm& form, const std::string& lp, const NamedClips& clips,
                 const AnimatorController& controller, AnimatorLayer& layer, AssetFile& file) {
    for (size_t si = 0; si < form.states.size(); ++si) {
        const StateForm& s = form.states[si];
        const std::string sp = lp + "/states/" + std::to_string(si);
        AnimatorState state;
        state.name = s.name;
        if (layer.FindState(state.name) >= 0)
            file.Error(sp + "/name", "duplicate state \"" + state.name + "\"");
        // A state without a clip name is accepted and gets no clip; only a name missing from the
        // list is an error.
        if (!s.clip.empty()) {
            const auto it = std::find_if(clips.begin(), clips.end(), [&](const auto& c) { return c.first == s.clip; });
            if (it == clips.end())
                file.Error(sp + "/clip", "no clip \"" + s.clip + "\" in \"clips\"");
            else
                state.clip = it->second;
        }
        state.speed = s.speed;
        if (!s.speedParameter.empty()) {
            state.speedParameter = controller.FindParameter(s.speedParameter);
            // The index test comes first and shields the array access from -1. A bool parameter is
            // refused just like an unknown one, and the index goes back to -1.
            if (state.speedParameter < 0 ||
                controller.parameters[state.speedParameter].type != AnimatorParameterType::Float) {
                file.Error(sp + "/speedParameter", "no float parameter \"" + s.speedParameter + "\"");
                state.speedParameter = -1;
            }
        }
        layer.states.push_back(std::move(state));
    }
}

// Resolves one condition into a parameter index, a mode and, for comparisons, a threshold. For
// example {"parameter": "speed", "greater": 0.5} gives Mode::Greater with threshold 0.5. False
// means that no usable condition came out and the caller leaves it out; a test of the wrong type
// is recorded as an error but still returns true.
bool BuildCondition(const ConditionForm& c, const json& cj, const std::string& cp,
                    const AnimatorController& controller, AnimatorCondition& out, AssetFile& file) {
    out.parameter = controller.FindParameter(c.parameter);
    if (out.parameter < 0) {
        if (cj.contains("parameter"))
            file.Error(cp + "/parameter", "no parameter \"" + c.parameter + "\"");
        return false;
    }
    const bool isBool = controller.parameters[out.parameter].type == AnimatorParameterType::Bool;
    // Counts the keys in the raw JSON, because the form's defaults cannot tell an omitted "less"
    // from "less": 0.
    const int tests = int(cj.contains("is")) + int(cj.contains("greater")) + int(cj.contains("less"));
    if (tests != 1) {
        file.Error(cp, "expected exactly one of \"is\", \"greater\", \"less\"");
        return false;
    }
    if (cj.contains("is")) {
        if (!isBool)
            file.Error(cp + "/is", "\"is\" tests a bool parameter; use greater/less");
        // The test is folded into the mode, so {"is": false} becomes IsFalse and needs no
        // threshold.
        out.mode = c.is ? AnimatorCondition::Mode::IsTrue : AnimatorCondition::Mode::IsFalse;
        return true;
    }
    if (isBool)
        file.Error(cp, "a bool parameter is tested with \"is\"");
    const bool greater = cj.contains("greater");
    out.mode = greater ? AnimatorCondition::Mode::Greater : AnimatorCondition::Mode::Less;
    out.threshold = greater ? c.greater : c.less;
    return true;
}

void BuildTransitions(const LayerForm& form, const json& lj, const std::string& lp,
                      const AnimatorController& controller, AnimatorLayer& layer, AssetFile& file) {
    for (size_t ti = 0; ti < form.transitions.size(); ++ti) {
        const TransitionForm& tf = form.transitions[ti];
        const std::string tp = lp + "/transitions/" + std::to_string(ti);
        const json& tj = lj["transitions"][ti];
        AnimatorTransition t;
        // A source of -1 stands for any state. A failed lookup is negative as well, so the error
        // test below checks the name too, not just the index.
        t.from = tf.from == "Any" ? -1 : layer.FindState(tf.from);
        if (tf.from != "Any" && t.from < 0 && tj.contains("from"))
            file.Error(tp + "/from", "no state \"" + tf.from + "\" on this layer");
        t.to = layer.FindState(tf.to);
        // A missing "to" is not reported here, because it is among the required keys; only a name
        // that matches no state is.
        if (t.to < 0 && tj.contains("to"))
            file.Error(tp + "/to", "no state \"" + tf.to + "\" on this layer");
        t.duration = tf.duration;
        if (t.duration < 0.0f)
            file.Error(tp + "/duration", "must not be negative");
        t.offset = tf.offset;
        t.exitTime = tf.exitTime;
        t.canTransitionToSelf = tf.canTransitionToSelf;
        for (size_t ci = 0; ci < tf.conditions.size(); ++ci) {
            AnimatorCondition c;
            // The form's list and the JSON array run in step, so the same index gives the parsed
            // values and the keys that were really written.
            if (BuildCondition(tf.conditions[ci], tj["conditions"][ci], tp + "/conditions/" + std::to_string(ci),
                               controller, c, file))
                t.conditions.push_back(c);
        }
        // Tests the form's list, not t.conditions, so a condition dropped for its own error does
        // not bring up this one as well. An exitTime of 0 counts as given; the form's default of
        // -1 means none.
        if (tf.conditions.empty() && t.exitTime < 0.0f)
            file.Error(tp, "a transition needs conditions or an \"exitTime\"");
        layer.transitions.push_back(std::move(t));
    }
}

// Builds one layer: states first, then the default state and the transitions, which both look
// states up by name. Errors are only recorded, and the caller decides from the error count whether
// the controller is kept.
AnimatorLayer BuildLayer(const LayerForm& form, const json& lj, const std::string& lp, size_t index,
                         const NamedClips& clips, const AnimatorController& controller, AssetFile& file) {
    AnimatorLayer layer;
    // An unnamed layer is called after its position, starting at "Layer 0".
    layer.name = form.name.empty() ? "Layer " + std::to_string(index) : form.name;
    layer.weight = form.weight;
    if (layer.weight < 0.0f || layer.weight > 1.0f)
        file.Error(lp + "/weight", "expected a number 0 … 1");
    if (form.blending != "override")
        file.Error(lp + "/blending", "only \"override\" blending is supported");
    layer.mask = form.mask;
    if (lj.contains("states") && form.states.empty())
        file.Error(lp + "/states", "needs at least one state");
    BuildStates(form, lp, clips, controller, layer, file);
    // Without a "defaultState" the layer keeps the initial value from AnimatorLayer.
    if (!form.defaultState.empty()) {
        layer.defaultState = layer.FindState(form.defaultState);
        if (layer.defaultState < 0) {
            file.Error(lp + "/defaultState", "no state \"" + form.defaultState + "\" on this layer");
            layer.defaultState = 0;
        }
    }
    BuildTransitions(form, lj, lp, controller, layer, file);
    return layer;
}

}  // namespace

// Reads one clip, either a whole file (pointer "") or an inline clip inside a controller (such as
// "/clips/Run"); the pointer is put in front of the error positions. Returns null if this clip
// added any error.
std::shared_ptr<AnimationClip> AnimationJson::ParseClip(const json& j, const std::string& pointer,
                                                        const std::string& fallbackName, AssetFile& file) {
    // Counts from here rather than from zero, because a controller's file may already hold errors:
    // with 2 recorded before, the clip fails only when the count goes above 2.
    const int before = file.ErrorCount();
    ClipFileForm().Apply(file.Hooks());
    ClipForm form;
    // Set before the read, so a "name" in the JSON replaces it and an omitted one leaves it in
    // place.
    form.name = fallbackName;
    file.Read(j, pointer, "AnimationClip", form);
    if (!j.is_object())
        return nullptr;
    if (form.name.empty())
        file.Error(pointer, "the clip needs a \"name\"");
    if (j.contains("length") && !(form.length > 0.0f))
        file.Error(pointer + "/length", "expected a length in seconds, greater than 0");
    // Stops here because the loop below indexes j["curves"][i] beside form.curves[i], and
    // operator[] on a const json must not be given a missing key. After a read without errors, the
    // two match.
    if (file.ErrorCount() != before)
        return nullptr;
    auto clip = std::make_shared<AnimationClip>();
    clip->name = form.name;
    clip->length = form.length;
    clip->loop = form.loop;
    clip->speed = form.speed;
    for (size_t i = 0; i < form.curves.size(); ++i) {
        const std::string cp = pointer + "/curves/" + std::to_string(i);
        const json& cj = j["curves"][i];
        AnimationCurve curve;
        curve.path = form.curves[i].path;
        curve.interpolation = form.curves[i].interpolation;
        const std::string& property = form.curves[i].property;
        if (cj.contains("property") && !ParseProperty(property, curve)) {
            file.Error(cp + "/property",
                       "expected position, rotation, scale, active, color, alpha or Component.field, got \"" +
                           property + "\"");
            continue;
        }
        // Runs after ParseProperty, which sets the property that decides how each key value is
        // read.
        if (const auto keys = cj.find("keys"); keys != cj.end())
            ReadKeys(*keys, cp + "/keys", clip->length, curve, file);
        clip->curves.push_back(std::move(curve));
    }
    return file.ErrorCount() == before ? clip : nullptr;
}

// Reads the form, then builds the parameters, the clips and the layers in that order, as each
// layer looks names up in the first two. Returns null if the count of errors rose on the way.
std::shared_ptr<AnimatorController> AnimationJson::ParseController(const json& j, AssetFile& file) {
    const int before = file.ErrorCount();
    ControllerFileForm().Apply(file.Hooks());
    ControllerForm form;
    file.Read(j, "", "AnimatorController", form);
    if (!j.is_object())
        return nullptr;
    if (j.contains("layers") && form.layers.empty())
        file.Error("/layers", "needs at least one layer");
    // Form errors end the load before building, so the indexed JSON access in the build functions
    // meets arrays that match the form's lists.
    if (file.ErrorCount() != before)
        return nullptr;
    auto controller = std::make_shared<AnimatorController>();
    controller->writeDefaults = form.writeDefaults;
    BuildParameters(form, j, *controller, file);
    const NamedClips clips = ReadClips(j, file);
    for (size_t li = 0; li < form.layers.size(); ++li) {
        controller->layers.push_back(
            BuildLayer(form.layers[li], j["layers"][li], At("/layers", li), li, clips, *controller, file));
    }
    return file.ErrorCount() == before ? controller : nullptr;
}

// For JSON that is already parsed: errors are recorded under the context's current file.
std::shared_ptr<AnimatorController> AnimationJson::ParseController(const json& j, AssetLoadContext& context) {
    AssetFile file(context.File(), context);
    return ParseController(j, file);
}

// Loads a clip file and names it after the file unless it has its own "name". Null means that the
// file could not be read or that its content had errors.
std::shared_ptr<Asset> AnimationJson::LoadClip(const std::string& reference, const std::string& pointer,
                                               AssetLoadContext& context) {
    const auto json = context.ReadJson(reference, pointer);
    if (!json)
        return nullptr;
    // "anims/Run.anim.json" gives "Run". Without a slash, npos + 1 wraps to 0 and the whole
    // reference is used; the cut at the first dot removes the double suffix.
    std::string stem = reference.substr(reference.find_last_of('/') + 1);
    stem = stem.substr(0, stem.find('.'));
    AssetFile file(reference, context);
    auto clip = ParseClip(*json, "", stem, file);
    // Only a clip without errors gets its path; a null one is returned as it is.
    if (clip)
        clip->path = reference;
    return clip;
}

std::shared_ptr<Asset> AnimationJson::LoadController(const std::string& reference, const std::string& pointer,
                                                     AssetLoadContext& context) {
    const auto json = context.ReadJson(reference, pointer);
    if (!json)
        return nullptr;
    AssetFile file(reference, context);
    // The root pointer is empty here, so error positions start at the top of the file, such as
    // "/layers/0/weight".
    auto controller = ParseController(*json, file);
    if (controller)
        controller->path = reference;
    return controller;
}

// Built at the first call and shared from then on, so the returned reference stays valid. The
// visitor walks a temporary ClipForm, which exposes the field names together with their defaults.
const AssetFileForm& AnimationJson::ClipFileForm() {
    static const AssetFileForm form = MakeForm(".anim.json", "AnimationClip", [](FieldVisitor& v) {
        ClipForm clip;
        clip.VisitFields(v);
    });
    return form;
}

// Works like ClipFileForm, with the nested layer, state and transition forms reached through
// ControllerForm's own fields.
const AssetFileForm& AnimationJson::ControllerFileForm() {
    static const AssetFileForm form = MakeForm(".controller.json", "AnimatorController", [](FieldVisitor& v) {
        ControllerForm controller;
        controller.VisitFields(v);
    });
    return form;
}
