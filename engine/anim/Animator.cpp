/*
 * Plays an animator controller on a game object: it tracks the current state of each layer, runs
 * transitions and fades, and writes the blended result into transforms and component fields.
 * Curves are resolved once into a shared list of bindings, and the pose arrays, sample arrays and
 * curve maps all use the index in that list. Evaluate is the per-frame path: it binds if the
 * controller changed, steps every layer, blends the layers in order into one pose and only then
 * writes to the scene. Play, CrossFade and the parameter setters change only layer and parameter
 * state, which the next Evaluate turns into a pose. Runtime state and bindings each remember the
 * controller they were built for, so swapping the controller rebuilds both on next use.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace {

// Finds the address of one declared field by name, for direct writes every frame.
class FieldAddressFinder final : public FieldVisitor {
public:
    // Holds a view, not a copy, so the name passed in must outlive the finder.
    explicit FieldAddressFinder(std::string_view wanted) : wanted(wanted) {}
    void* address = nullptr;
    // Stays -1 when the name is not found or the field has a type that cannot be animated, such as
    // a string, enum or reference. MakeBinding uses this number as an index into its kKinds table,
    // so the two orders must match.
    int kind = -1;  // 0 bool, 1 int, 2 float, 3 vec2, 4 vec3, 5 vec4

    void Visit(const char* name, bool& v) override { Take(name, &v, 0); }
    void Visit(const char* name, int& v) override { Take(name, &v, 1); }
    void Visit(const char* name, float& v) override { Take(name, &v, 2); }
    void Visit(const char*, std::string&) override {}
    void Visit(const char* name, glm::vec2& v) override { Take(name, &v, 3); }
    void Visit(const char* name, glm::vec3& v) override { Take(name, &v, 4); }
    void Visit(const char* name, glm::vec4& v) override { Take(name, &v, 5); }
    void Visit(const char*, glm::quat&) override {}
    void VisitEnum(const char*, int&, std::span<const char* const>) override {}
    void VisitRef(const char*, RefAccess&) override {}
    void VisitAsset(const char*, AssetAccess&) override {}
    void VisitList(const char*, ListAccess&) override {}
    void VisitStruct(const char*, StructAccess&) override {}

private:
    // The first matching field wins; later fields with the same name are ignored once address is
    // set.
    void Take(const char* name, void* p, int k) {
        if (!address && wanted == name) {
            address = p;
            kind = k;
        }
    }
    std::string_view wanted;
};

// Turns normalized time, which is not wrapped while a state plays, into seconds within the clip.
// With a length of 2, time 2.25 gives 0.5 when looping and 2 when not. The floor also wraps
// backward play: -0.25 becomes 0.75, so 1.5 seconds.
float ClipTime(const AnimationClip& clip, float normalizedTime) {
    if (clip.loop)
        return (normalizedTime - std::floor(normalizedTime)) * clip.length;
    return std::clamp(normalizedTime, 0.0f, 1.0f) * clip.length;
}

// Stores rotations as x, y, z, w so they fit the same vec4 slots as every other value. VecToQuat
// must reverse exactly this order, since the glm constructor takes w first.
glm::vec4 QuatToVec(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}
glm::quat VecToQuat(const glm::vec4& v) {
    return glm::quat(v.w, v.x, v.y, v.z);
}

}  // namespace

void Animator::VisitFields(FieldVisitor& visitor) {
    Component::VisitFields(visitor);
    visitor.Field("controller", controller);
    visitor.Field("speed", speed);
}

void Animator::LateUpdate() {
    Evaluate(Time::DeltaTime());
}

// Going back to default states, weights and parameter values means the animator starts afresh when
// enabled again. Bindings and recorded defaults are kept. The check is needed because ResetRuntime
// dereferences the controller.
void Animator::OnDisable() {
    if (controller)
        ResetRuntime();
}

std::string Animator::Owner() const {
    return "Animator on '" + gameObject().Name() + "'";
}

// Every access to layers or parameterValues has to pass through here first, since they are sized
// for one particular controller. It is const so that plain queries can also build the state on
// first use.
bool Animator::EnsureRuntime() const {
    if (!controller)
        return false;
    if (runtimeFor != controller.get())
        ResetRuntime();
    return true;
}

// Needs a controller. Fades in progress are dropped, because each layer gets a fresh LayerState.
void Animator::ResetRuntime() const {
    runtimeFor = controller.get();
    layers.assign(controller->layers.size(), LayerState{});
    for (size_t i = 0; i < layers.size(); ++i) {
        const AnimatorLayer& layer = controller->layers[i];
        // State -1 marks a layer without states, which the other methods test for before indexing.
        // An out-of-range default is pulled in: 7 in a layer of 3 states becomes 2.
        layers[i].state =
            layer.states.empty() ? -1 : std::clamp(layer.defaultState, 0, int(layer.states.size()) - 1);
        layers[i].weight = layer.weight;
    }
    parameterValues.resize(controller->parameters.size());
    for (size_t i = 0; i < parameterValues.size(); ++i)
        parameterValues[i] = controller->parameters[i].defaultValue;
}

// ---- binding -------------------------------------------------------------------------------------

int Animator::FindBinding(const AnimationCurve& curve) const {
    for (size_t i = 0; i < bindings.size(); ++i) {
        const Binding& b = bindings[i];
        if (b.property == curve.property && b.path == curve.path && b.componentType == curve.componentType &&
            b.fieldName == curve.field) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Resolves a curve to a node and, where needed, a component and field address. An empty path means
// the animator's own node. On false, out may be half filled and must be discarded, as Bind does.
bool Animator::MakeBinding(const AnimationCurve& curve, Binding& out) const {
    Transform* node = curve.path.empty() ? &transform() : transform().Find(curve.path);
    if (!node)
        return false;
    out.node = node;
    out.path = curve.path;
    out.property = curve.property;
    out.componentType = curve.componentType;
    out.fieldName = curve.field;
    switch (curve.property) {
        case AnimProperty::Position:
            out.kind = BindKind::Position;
            return true;
        case AnimProperty::Rotation:
            out.kind = BindKind::Rotation;
            return true;
        case AnimProperty::Scale:
            out.kind = BindKind::Scale;
            return true;
        case AnimProperty::Active:
            out.kind = BindKind::Active;
            return true;
        case AnimProperty::Color:
        case AnimProperty::Alpha: {
            const auto& components = node->gameObject().Components();
            // Starts at 1, so the first component is never considered for a colour.
            for (size_t i = 1; i < components.size(); ++i) {
                FieldAddressFinder finder("color");
                components[i]->VisitFields(finder);
                // Only a vec4 field named "color" counts; a component whose "color" has another
                // type is passed over and the search goes on. Alpha binds the same address but
                // later touches only its a component.
                if (finder.kind == 5) {
                    out.component = components[i].get();
                    out.field = finder.address;
                    out.kind = curve.property == AnimProperty::Color ? BindKind::Vec4 : BindKind::Alpha;
                    return true;
                }
            }
            return false;
        }
        case AnimProperty::Field: {
            // The first component of the named type decides. If it lacks the field, binding fails
            // without trying a second component of that type.
            for (const auto& c : node->gameObject().Components()) {
                if (c->Type().name != curve.componentType)
                    continue;
                out.component = c.get();
                // The enabled flag has no field address; Read and Write go through Enabled and
                // SetEnabled instead, so this must be caught before the field search.
                if (curve.field == "enabled") {
                    out.kind = BindKind::Enabled;
                    return true;
                }
                FieldAddressFinder finder(curve.field);
                c->VisitFields(finder);
                if (finder.kind < 0)
                    return false;
                out.field = finder.address;
                // Indexed by FieldAddressFinder::kind, 0 for bool up to 5 for vec4; a new kind
                // must be added at the same position in both places.
                static constexpr BindKind kKinds[] = {BindKind::Bool, BindKind::Int,  BindKind::Float,
                                                      BindKind::Vec2, BindKind::Vec3, BindKind::Vec4};
                out.kind = kKinds[finder.kind];
                return true;
            }
            return false;
        }
    }
    return false;
}

// Rebuilds every binding and the per-state map from curve to binding, then sizes the work arrays
// to match. Callers must have checked for a controller. Curves whose target is missing keep -1 in
// the map and are skipped when sampling, so a node added later is not animated until Rebind is
// called.
void Animator::Bind() {
    // Recorded even if some curves fail to bind, so a missing target does not cause a new bind and
    // new warnings every frame.
    boundFor = controller.get();
    defaultsPending = false;
    bindings.clear();
    std::vector<std::string> missing;
    stateCurveBindings.assign(controller->layers.size(), {});
    for (size_t l = 0; l < controller->layers.size(); ++l) {
        const AnimatorLayer& layer = controller->layers[l];
        stateCurveBindings[l].resize(layer.states.size());
        for (size_t s = 0; s < layer.states.size(); ++s) {
            const auto& clip = layer.states[s].clip;
            if (!clip)
                continue;
            auto& map = stateCurveBindings[l][s];
            map.assign(clip->curves.size(), -1);
            for (size_t c = 0; c < clip->curves.size(); ++c) {
                const AnimationCurve& curve = clip->curves[c];
                int index = FindBinding(curve);
                if (index < 0) {
                    Binding b;
                    if (MakeBinding(curve, b)) {
                        // A new binding takes its default from the scene as it is now. After a
                        // rebind during play, that can be an already animated value.
                        b.defaultValue = Read(b);
                        bindings.push_back(std::move(b));
                        index = static_cast<int>(bindings.size()) - 1;
                    } else {
                        std::string what = "'" + curve.path + "'";
                        if (!curve.componentType.empty())
                            what += " " + curve.componentType + "." + curve.field;
                        if (curve.property == AnimProperty::Color || curve.property == AnimProperty::Alpha) {
                            what += " (a component with a colour)";
                        }
                        // Several clips often name the same missing target, so each one is
                        // reported once per Bind.
                        if (std::find(missing.begin(), missing.end(), what) == missing.end()) {
                            Log::Warning(Owner() + ": clip '" + clip->name + "' animates " + what +
                                         ", which is not there; the curve is skipped");
                            missing.push_back(what);
                        }
                    }
                }
                map[c] = index;
            }
        }
    }
    const size_t n = bindings.size();
    // Caches per layer whether it may drive each binding's path, so sampling tests one byte
    // instead of calling Drives for every curve on every frame.
    layerDrives.assign(controller->layers.size(), std::vector<uint8_t>(n, 0));
    for (size_t l = 0; l < controller->layers.size(); ++l) {
        for (size_t b = 0; b < n; ++b)
            layerDrives[l][b] = controller->layers[l].Drives(bindings[b].path) ? 1 : 0;
    }
    // These arrays run parallel to bindings and keep their size until the next Bind, so evaluation
    // needs no allocation for them.
    pose.assign(n, glm::vec4(0.0f));
    layerPose.assign(n, glm::vec4(0.0f));
    sampleA.assign(n, glm::vec4(0.0f));
    sampleB.assign(n, glm::vec4(0.0f));
    layerHas.assign(n, 0);
    hasA.assign(n, 0);
    hasB.assign(n, 0);
    driven.assign(n, 0);
}

// Binds again even if the controller is unchanged, for when nodes or components under the animator
// have changed. Current states, times and parameters are kept.
void Animator::Rebind() {
    if (!EnsureRuntime())
        return;
    Bind();
}

// Binds ahead of the first evaluation but leaves the defaults marked as pending. The next Evaluate
// reads them again before it writes, so values set on the object in between count as defaults.
void Animator::Prepare() {
    if (!EnsureRuntime())
        return;
    if (boundFor != controller.get())
        Bind();
    defaultsPending = true;
}

void Animator::ReadDefaults() {
    for (Binding& b : bindings)
        b.defaultValue = Read(b);
    defaultsPending = false;
}

// Single values are copied into all four components, while vectors are padded with zeros. A node
// or component that no longer exists reads as zero, and Write skips it.
glm::vec4 Animator::Read(const Binding& b) const {
    Transform* node = b.node.Get();
    if (!node)
        return glm::vec4(0.0f);
    // The kinds that need only the node are handled first; the rest look up the component, which
    // may be gone while the node remains.
    switch (b.kind) {
        case BindKind::Position:
            return glm::vec4(node->LocalPosition(), 0.0f);
        case BindKind::Rotation:
            return QuatToVec(node->LocalRotation());
        case BindKind::Scale:
            return glm::vec4(node->LocalScale(), 0.0f);
        case BindKind::Active:
            return glm::vec4(node->gameObject().ActiveSelf() ? 1.0f : 0.0f);
        default:
            break;
    }
    const Component* c = b.component.Get();
    if (!c)
        return glm::vec4(0.0f);
    switch (b.kind) {
        case BindKind::Enabled:
            return glm::vec4(c->Enabled() ? 1.0f : 0.0f);
        case BindKind::Bool:
            return glm::vec4(*static_cast<const bool*>(b.field) ? 1.0f : 0.0f);
        case BindKind::Int:
            return glm::vec4(float(*static_cast<const int*>(b.field)));
        case BindKind::Float:
            return glm::vec4(*static_cast<const float*>(b.field));
        case BindKind::Vec2:
            return glm::vec4(*static_cast<const glm::vec2*>(b.field), 0.0f, 0.0f);
        case BindKind::Vec3:
            return glm::vec4(*static_cast<const glm::vec3*>(b.field), 0.0f);
        case BindKind::Vec4:
            return *static_cast<const glm::vec4*>(b.field);
        case BindKind::Alpha:
            return glm::vec4(static_cast<const glm::vec4*>(b.field)->a);
        default:
            return glm::vec4(0.0f);
    }
}

void Animator::Write(const Binding& b, const glm::vec4& v) const {
    Transform* node = b.node.Get();
    if (!node)
        return;
    switch (b.kind) {
        case BindKind::Position:
            node->SetLocalPosition(glm::vec3(v));
            return;
        case BindKind::Rotation:
            node->SetLocalRotation(VecToQuat(v));
            return;
        case BindKind::Scale:
            node->SetLocalScale(glm::vec3(v));
            return;
        case BindKind::Active:
            // Calls the setter only on a real change, so an animated flag that holds its value
            // does not call SetActive every frame.
            if (node->gameObject().ActiveSelf() != (v.x >= 0.5f))
                node->gameObject().SetActive(v.x >= 0.5f);
            return;
        default:
            break;
    }
    Component* c = b.component.Get();
    if (!c)
        return;
    switch (b.kind) {
        case BindKind::Enabled:
            if (c->Enabled() != (v.x >= 0.5f))
                c->SetEnabled(v.x >= 0.5f);
            return;
        case BindKind::Bool:
            *static_cast<bool*>(b.field) = v.x >= 0.5f;
            return;
        // Blending is done in floats, and rounding happens only here. Halves go away from zero:
        // 2.5 becomes 3 and -2.5 becomes -3.
        case BindKind::Int:
            *static_cast<int*>(b.field) = int(std::lround(v.x));
            return;
        case BindKind::Float:
            *static_cast<float*>(b.field) = v.x;
            return;
        case BindKind::Vec2:
            *static_cast<glm::vec2*>(b.field) = glm::vec2(v);
            return;
        case BindKind::Vec3:
            *static_cast<glm::vec3*>(b.field) = glm::vec3(v);
            return;
        case BindKind::Vec4:
            *static_cast<glm::vec4*>(b.field) = v;
            return;
        case BindKind::Alpha:
            static_cast<glm::vec4*>(b.field)->a = v.x;
            return;
        default:
            return;
    }
}

// ---- states and parameters ------------------------------------------------------------------------

int Animator::ResolveLayer(std::string_view state, int layer, int& stateIndex) const {
    if (!EnsureRuntime()) {
        Log::Warning(Owner() + ": no controller, cannot play '" + std::string(state) + "'");
        return -1;
    }
    const auto& ls = controller->layers;
    if (layer < 0) {
        for (size_t l = 0; l < ls.size(); ++l) {
            stateIndex = ls[l].FindState(state);
            if (stateIndex >= 0)
                return static_cast<int>(l);
        }
        Log::Warning(Owner() + ": no layer has a state '" + std::string(state) + "'");
        return -1;
    }
    if (layer >= int(ls.size())) {
        Log::Warning(Owner() + ": no layer " + std::to_string(layer) + " for state '" + std::string(state) +
                     "'");
        return -1;
    }
    stateIndex = ls[layer].FindState(state);
    if (stateIndex < 0) {
        Log::Warning(Owner() + ": layer " + std::to_string(layer) + " has no state '" + std::string(state) +
                     "'");
        return -1;
    }
    return layer;
}

// Switches at once and cancels any fade on the layer.
void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    int s = -1;
    const int l = ResolveLayer(state, layer, s);
    if (l < 0)
        return;
    LayerState& ls = layers[l];
    // With kContinue, a state that is already playing alone or already fading in is left
    // undisturbed, so calling Play every frame does not restart it. Any other state starts from 0.
    if (normalizedTime == kContinue) {
        if ((ls.state == s && ls.next < 0) || ls.next == s)
            return;
        normalizedTime = 0.0f;
    }
    ls.state = s;
    ls.time = normalizedTime;
    ls.next = -1;
}

void Animator::CrossFade(std::string_view state, float normalizedDuration, int layer,
                         float normalizedTimeOffset) {
    int s = -1;
    const int l = ResolveLayer(state, layer, s);
    if (l < 0)
        return;
    const LayerState& ls = layers[l];
    // The duration is a fraction of the current state's playing time, speed included. A 2 second
    // clip at speed 2 lasts 1 second, so 0.25 gives a fade of 0.25 seconds. A layer without a
    // current state has nothing to fade from and switches at once.
    const float seconds = ls.state < 0 ? 0.0f : normalizedDuration * MakeInfo(l, ls.state, ls.time).length;
    StartFade(l, s, seconds, normalizedTimeOffset);
}

void Animator::CrossFadeInFixedTime(std::string_view state, float seconds, int layer,
                                    float normalizedTimeOffset) {
    int s = -1;
    const int l = ResolveLayer(state, layer, s);
    if (l < 0)
        return;
    StartFade(l, s, seconds, normalizedTimeOffset);
}

// Common entry for scripted fades and controller transitions. On return the layer either has a
// fade with a positive duration or none at all, and the divisions by fadeDuration elsewhere rely
// on that.
void Animator::StartFade(int layer, int target, float seconds, float offset) {
    LayerState& ls = layers[layer];
    if (ls.next >= 0) {
        // A fade interrupting a fade starts from the state that was coming in.
        ls.state = ls.next;
        ls.time = ls.nextTime;
        ls.next = -1;
    }
    if (seconds <= 0.0f || ls.state < 0) {
        ls.state = target;
        ls.time = offset;
        ls.next = -1;
        return;
    }
    ls.next = target;
    ls.nextTime = offset;
    ls.fadeElapsed = 0.0f;
    ls.fadeDuration = seconds;
}

// A state without a clip counts as one second long, so its normalized time, exit times and fades
// still work.
float Animator::StateLength(int layer, int state) const {
    const auto& clip = controller->layers[layer].states[state].clip;
    return clip ? clip->length : 1.0f;
}

// State speed, clip speed and the optional parameter multiply: 1.5 * 2 with a parameter value of
// 0.5 gives 1.5. The parameter is read on each call, so a change takes effect on the next step.
float Animator::StateSpeed(int layer, int state) const {
    const AnimatorState& st = controller->layers[layer].states[state];
    float s = st.speed * (st.clip ? st.clip->speed : 1.0f);
    if (st.speedParameter >= 0)
        s *= parameterValues[st.speedParameter];
    return s;
}

AnimatorStateInfo Animator::MakeInfo(int layer, int state, float time) const {
    AnimatorStateInfo info;
    if (state < 0)
        return info;
    const AnimatorState& st = controller->layers[layer].states[state];
    info.name = st.name;
    info.normalizedTime = time;
    info.speed = StateSpeed(layer, state);
    const float len = StateLength(layer, state);
    // Reports the time one pass really takes, so a 3 second clip at speed 1.5 has length 2. The
    // absolute value keeps it positive when playing backwards, and a stopped state reports its
    // unscaled length.
    info.length = info.speed != 0.0f ? len / std::fabs(info.speed) : len;
    info.loop = st.clip && st.clip->loop;
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (!EnsureRuntime() || layer < 0 || layer >= int(layers.size()))
        return {};
    return MakeInfo(layer, layers[layer].state, layers[layer].time);
}

// Outside a fade, next is -1 and MakeInfo returns a default-constructed info.
AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    if (!EnsureRuntime() || layer < 0 || layer >= int(layers.size()))
        return {};
    return MakeInfo(layer, layers[layer].next, layers[layer].nextTime);
}

bool Animator::IsInTransition(int layer) const {
    return EnsureRuntime() && layer >= 0 && layer < int(layers.size()) && layers[layer].next >= 0;
}

const AnimationClip* Animator::CurrentClip(int layer) const {
    if (!EnsureRuntime() || layer < 0 || layer >= int(layers.size()))
        return nullptr;
    const LayerState& ls = layers[layer];
    return ls.state < 0 ? nullptr : controller->layers[layer].states[ls.state].clip.get();
}

// The view points into the clip's own name, so it must not be kept beyond the life of the clip.
std::string_view Animator::CurrentClipName(int layer) const {
    const AnimationClip* clip = CurrentClip(layer);
    return clip ? std::string_view(clip->name) : std::string_view();
}

// Lists at most the current state's clip, never the one fading in. Its weight falls as the fade
// runs: 0.1 of 0.4 seconds gives 0.75. The layer's own weight is not included.
std::vector<AnimatorClipInfo> Animator::GetCurrentAnimatorClipInfo(int layer) const {
    std::vector<AnimatorClipInfo> out;
    const AnimationClip* clip = CurrentClip(layer);
    if (!clip)
        return out;
    const LayerState& ls = layers[layer];
    float weight = 1.0f;
    if (ls.next >= 0)
        weight = 1.0f - std::clamp(ls.fadeElapsed / ls.fadeDuration, 0.0f, 1.0f);
    out.push_back({clip->name, clip->length, weight});
    return out;
}

// Looks up a parameter and checks its type for all getters and setters. A failure is logged under
// the operation's name and returns -1, which setters ignore and getters turn into false or 0.
int Animator::ParameterIndex(std::string_view name, AnimatorParameterType type, const char* operation) const {
    if (!EnsureRuntime()) {
        Log::Warning(Owner() + ": no controller for " + operation + " '" + std::string(name) + "'");
        return -1;
    }
    const int i = controller->FindParameter(name);
    if (i < 0) {
        Log::Warning(Owner() + ": " + operation + ": parameter '" + std::string(name) + "' does not exist");
        return -1;
    }
    if (controller->parameters[i].type != type) {
        Log::Warning(Owner() + ": " + operation + ": parameter '" + std::string(name) + "' is a " +
                     (type == AnimatorParameterType::Bool ? "float" : "bool"));
        return -1;
    }
    return i;
}

// Bools are stored as 1 or 0 in the same float array as the float parameters, so conditions and
// speed parameters read a single array.
void Animator::SetBool(std::string_view name, bool value) {
    const int i = ParameterIndex(name, AnimatorParameterType::Bool, "SetBool");
    if (i >= 0)
        parameterValues[i] = value ? 1.0f : 0.0f;
}

void Animator::SetFloat(std::string_view name, float value) {
    const int i = ParameterIndex(name, AnimatorParameterType::Float, "SetFloat");
    if (i >= 0)
        parameterValues[i] = value;
}

bool Animator::GetBool(std::string_view name) const {
    const int i = ParameterIndex(name, AnimatorParameterType::Bool, "GetBool");
    return i >= 0 && parameterValues[i] >= 0.5f;
}

float Animator::GetFloat(std::string_view name) const {
    const int i = ParameterIndex(name, AnimatorParameterType::Float, "GetFloat");
    return i >= 0 ? parameterValues[i] : 0.0f;
}

// Asks the controller directly and logs nothing, so it can be used to test for a parameter before
// setting it.
bool Animator::HasParameter(std::string_view name) const {
    return controller && controller->FindParameter(name) >= 0;
}

int Animator::LayerCount() const {
    return controller ? int(controller->layers.size()) : 0;
}

// The first layer always counts as 1, whatever weight is stored for it; Evaluate applies the same
// rule.
float Animator::GetLayerWeight(int layer) const {
    if (!EnsureRuntime() || layer < 0 || layer >= int(layers.size()))
        return 0.0f;
    return layer == 0 ? 1.0f : layers[layer].weight;
}

void Animator::SetLayerWeight(int layer, float weight) {
    if (!EnsureRuntime() || layer < 0 || layer >= int(layers.size())) {
        Log::Warning(Owner() + ": SetLayerWeight: no layer " + std::to_string(layer));
        return;
    }
    layers[layer].weight = std::clamp(weight, 0.0f, 1.0f);
}

// All conditions must hold, and an empty list holds at once, leaving only the exit time to delay
// such a transition. Greater and Less are strict, so a value equal to the threshold passes
// neither.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        const float v = parameterValues[c.parameter];
        switch (c.mode) {
            case AnimatorCondition::Mode::IsTrue:
                if (v < 0.5f)
                    return false;
                break;
            case AnimatorCondition::Mode::IsFalse:
                if (v >= 0.5f)
                    return false;
                break;
            case AnimatorCondition::Mode::Greater:
                if (!(v > c.threshold))
                    return false;
                break;
            case AnimatorCondition::Mode::Less:
                if (!(v < c.threshold))
                    return false;
                break;
        }
    }
    return true;
}

// ---- evaluation ----------------------------------------------------------------------------------

void Animator::UpdateTransitions(int layer) {
    LayerState& ls = layers[layer];
    if (ls.state < 0 || ls.next >= 0)
        return;
    for (const AnimatorTransition& t : controller->layers[layer].transitions) {
        if (t.from >= 0 && t.from != ls.state)
            continue;
        // A negative from matches any state. Without this check, such a transition would restart
        // its own target again and again while its conditions hold.
        if (t.from < 0 && t.to == ls.state && !t.canTransitionToSelf)
            continue;
        // A negative exit time means there is none. The time is not wrapped, so with an exit time
        // of 0.9 a looping state at 1.2 passes, even though it is only 0.2 into its second round.
        if (t.exitTime >= 0.0f && ls.time < t.exitTime)
            continue;
        if (!ConditionsHold(t))
            continue;
        StartFade(layer, t.to, t.duration, t.offset);
        return;
    }
}

// Moves normalized time by the share of the clip that has passed: 0.5 seconds of a 2 second clip
// at speed 1 adds 0.25. During a fade both states keep moving.
void Animator::Advance(int layer, float deltaTime) {
    LayerState& ls = layers[layer];
    if (ls.state >= 0)
        ls.time += deltaTime * StateSpeed(layer, ls.state) / StateLength(layer, ls.state);
    if (ls.next < 0)
        return;
    ls.nextTime += deltaTime * StateSpeed(layer, ls.next) / StateLength(layer, ls.next);
    // The fade runs on the animator's scaled time but ignores state speeds. Once complete, the
    // incoming state takes over with the time it has reached, so its motion continues without a
    // jump.
    ls.fadeElapsed += deltaTime;
    if (ls.fadeElapsed >= ls.fadeDuration) {
        ls.state = ls.next;
        ls.time = ls.nextTime;
        ls.next = -1;
    }
}

// Writes only the slots that this state's clip animates and the layer may drive. The flags in has
// are set but never cleared here, so the caller must zero them first; other slots in out may hold
// values from earlier frames.
void Animator::SampleState(int layer, int state, float normalizedTime, std::vector<glm::vec4>& out,
                           std::vector<uint8_t>& has) const {
    if (state < 0)
        return;
    const auto& clip = controller->layers[layer].states[state].clip;
    if (!clip)
        return;
    const float t = ClipTime(*clip, normalizedTime);
    const std::vector<int>& map = stateCurveBindings[layer][state];
    const std::vector<uint8_t>& drives = layerDrives[layer];
    for (size_t c = 0; c < map.size(); ++c) {
        const int b = map[c];
        if (b < 0 || !drives[b])
            continue;
        out[b] = clip->curves[c].Sample(t);
        has[b] = 1;
    }
}

namespace {
// Blends one slot from a to b. Flags cannot be mixed, so stepped values switch to b at 0.5;
// rotations use slerp on the quaternions, and everything else is linear.
glm::vec4 BlendValue(bool rotation, bool stepped, const glm::vec4& a, const glm::vec4& b, float t) {
    if (stepped)
        return t >= 0.5f ? b : a;
    if (rotation)
        return QuatToVec(glm::slerp(VecToQuat(a), VecToQuat(b), t));
    return a + (b - a) * t;
}
}  // namespace

// Also usable with any time step, as LateUpdate only passes in the frame time.
void Animator::Evaluate(float deltaTime) {
    if (!EnsureRuntime())
        return;
    // Bind has already read the defaults, so they are only read again when the bindings are still
    // valid.
    if (boundFor != controller.get())
        Bind();
    else if (defaultsPending)
        ReadDefaults();
    deltaTime *= speed;
    // Transitions come before the time step, so a fade started this frame already advances by this
    // frame's time.
    for (int l = 0; l < int(layers.size()); ++l) {
        UpdateTransitions(l);
        Advance(l, deltaTime);
    }

    const size_t n = bindings.size();
    const bool writeDefaults = controller->writeDefaults;
    for (size_t b = 0; b < n; ++b) {
        // With writeDefaults the pose starts from the recorded defaults, otherwise from what the
        // scene holds now. This base is what partial layer weights and one-sided fades blend
        // against.
        pose[b] = writeDefaults ? bindings[b].defaultValue : Read(bindings[b]);
        driven[b] = 0;
    }
    for (int l = 0; l < int(layers.size()); ++l) {
        const LayerState& ls = layers[l];
        const float weight = l == 0 ? 1.0f : ls.weight;
        if (weight <= 0.0f)
            continue;
        // Needed because SampleState only sets flags; a stale one would apply an old value from
        // layerPose.
        std::fill(layerHas.begin(), layerHas.end(), 0);
        if (ls.next < 0) {
            SampleState(l, ls.state, ls.time, layerPose, layerHas);
        } else {
            std::fill(hasA.begin(), hasA.end(), 0);
            std::fill(hasB.begin(), hasB.end(), 0);
            SampleState(l, ls.state, ls.time, sampleA, hasA);
            SampleState(l, ls.next, ls.nextTime, sampleB, hasB);
            const float f = std::clamp(ls.fadeElapsed / ls.fadeDuration, 0.0f, 1.0f);
            for (size_t b = 0; b < n; ++b) {
                if (!hasA[b] && !hasB[b])
                    continue;
                const BindKind k = bindings[b].kind;
                // If only one of the two states animates a slot, the other side uses the pose
                // built so far by the layers below. With 1 from below and 5 from the incoming
                // state, a fade at 0.25 gives 2.
                layerPose[b] =
                    BlendValue(k == BindKind::Rotation,
                               k == BindKind::Active || k == BindKind::Enabled || k == BindKind::Bool,
                               hasA[b] ? sampleA[b] : pose[b], hasB[b] ? sampleB[b] : pose[b], f);
                layerHas[b] = 1;
            }
        }
        for (size_t b = 0; b < n; ++b) {
            if (!layerHas[b])
                continue;
            const BindKind k = bindings[b].kind;
            // Each layer is laid over the result of the earlier ones. At full weight it replaces
            // them; at 0.5 a pose value of 2 and a layer value of 4 give 3.
            pose[b] = weight >= 1.0f
                          ? layerPose[b]
                          : BlendValue(k == BindKind::Rotation,
                                       k == BindKind::Active || k == BindKind::Enabled || k == BindKind::Bool,
                                       pose[b], layerPose[b], weight);
            driven[b] = 1;
        }
    }
    // The scene is written only after all layers are blended. With writeDefaults every binding is
    // written, which returns undriven properties to their defaults; without it, undriven ones are
    // left alone. Writes follow binding order, so where a colour and an alpha binding share a
    // field, the later one decides the alpha.
    for (size_t b = 0; b < n; ++b) {
        if (writeDefaults || driven[b])
            Write(bindings[b], pose[b]);
    }
}
