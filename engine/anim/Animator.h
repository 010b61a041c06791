#pragma once
// Plays an AnimatorController on the object's node tree.
//
// Each layer runs one state (or cross-fades between two). Every frame, in LateUpdate (so that the
// Play, CrossFade and parameter calls made in this frame's Update and routines count, and the pose
// is in place before after-update systems and drawing), the animator
//   1. starts the first transition of each layer whose conditions hold (unless one is running),
//   2. advances every playing state by frame time × animator speed × state speed × clip speed
//      (× the state's speed parameter), and
//   3. writes the pose: the first layer, then each further layer over it with its weight, limited to
//      the nodes of its mask ("override" blending). A cross-fade blends the two states' values.
// Disabling the animator freezes the pose; deactivating it (or its object) also returns it to the
// default states and parameter values, so a pooled object starts fresh on its next activation.
// Bad state or parameter names log a warning and change nothing.
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

struct AnimatorStateInfo {
    std::string name;  // empty when the layer plays nothing
    float normalizedTime =
        0.0f;             // 0 at the start, 1 at the end of the first pass, 1.5 halfway through the second
    float length = 0.0f;  // seconds one pass takes at the current speed
    float speed = 1.0f;   // the state's effective speed (may be negative)
    bool loop = false;
    bool IsName(std::string_view stateName) const { return name == stateName; }
};

struct AnimatorClipInfo {
    std::string clipName;
    float length = 0.0f;  // the clip's own length, seconds
    float weight = 1.0f;  // its share of the layer's pose
};

class Animator final : public Component {
public:
    // Play(state, layer): with this time a state that already plays continues, any other starts at 0.
    static constexpr float kContinue = -std::numeric_limits<float>::infinity();

    std::shared_ptr<AnimatorController> controller;
    float speed = 1.0f;  // multiplies every state's speed

    void VisitFields(FieldVisitor& visitor) override;
    void LateUpdate() override;
    void OnDisable() override;

    // Plays a state on the first layer that has it, continuing if it already plays there.
    void Play(std::string_view state) { Play(state, -1, kContinue); }
    // Plays a state on a layer (-1: the first layer that has it) from a normalised time, ending any
    // cross-fade on that layer.
    void Play(std::string_view state, int layer, float normalizedTime = kContinue);
    // Fades from the layer's current state to another over a share of the current state's length;
    // the target starts at normalizedTimeOffset.
    void CrossFade(std::string_view state, float normalizedDuration, int layer = -1,
                   float normalizedTimeOffset = 0.0f);
    void CrossFadeInFixedTime(std::string_view state, float seconds, int layer = -1,
                              float normalizedTimeOffset = 0.0f);

    // During a cross-fade the current state is the one being left; the next is the one coming in.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;
    // The clips of the current state (one, or none for an empty state).
    std::vector<AnimatorClipInfo> GetCurrentAnimatorClipInfo(int layer) const;
    // The name of the current state's clip ("" for an empty state): what the list above holds,
    // without making the list, for code that runs during play.
    std::string_view CurrentClipName(int layer) const;

    void SetBool(std::string_view name, bool value);
    void SetFloat(std::string_view name, float value);
    bool GetBool(std::string_view name) const;
    float GetFloat(std::string_view name) const;
    bool HasParameter(std::string_view name) const;

    int LayerCount() const;
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);

    // Advances by deltaTime seconds and writes the pose (LateUpdate does this with the frame time).
    void Evaluate(float deltaTime);
    // Looks up the animated nodes again (after the tree under the animator changed) and reads
    // their values to fall back on now; makes the playing state if there is none yet, as the first
    // Play or evaluation would.
    void Rebind();
    // Looks up the animated nodes and makes the playing state now (at scene load, for an object
    // first shown later), so that its first evaluation allocates nothing. The nodes' values to
    // fall back on are still read at that first evaluation, as without it; the tree under the
    // animator must stay as it is until then (else Rebind).
    void Prepare();

private:
    enum class BindKind : uint8_t {
        Position,
        Rotation,
        Scale,
        Active,
        Enabled,
        Bool,
        Int,
        Float,
        Vec2,
        Vec3,
        Vec4,
        Alpha
    };
    struct Binding {
        BindKind kind = BindKind::Position;
        Ref<Transform> node;
        Ref<Component> component;  // field bindings
        void* field = nullptr;
        std::string path;
        AnimProperty property = AnimProperty::Position;
        std::string componentType, fieldName;
        glm::vec4 defaultValue{0.0f};
    };
    struct LayerState {
        int state = -1;
        float time = 0.0f;  // normalised
        int next = -1;      // cross-fade target, or -1
        float nextTime = 0.0f;
        float fadeElapsed = 0.0f;
        float fadeDuration = 0.0f;
        float weight = 1.0f;
    };

    bool EnsureRuntime() const;
    const AnimationClip* CurrentClip(int layer) const;  // the current state's, or null
    void ResetRuntime() const;
    void Bind();
    void ReadDefaults();
    int FindBinding(const AnimationCurve& curve) const;
    bool MakeBinding(const AnimationCurve& curve, Binding& out) const;
    glm::vec4 Read(const Binding& b) const;
    void Write(const Binding& b, const glm::vec4& v) const;
    int ResolveLayer(std::string_view state, int layer, int& stateIndex) const;
    float StateSpeed(int layer, int state) const;
    float StateLength(int layer, int state) const;  // one pass at speed 1, seconds
    AnimatorStateInfo MakeInfo(int layer, int state, float time) const;
    bool ConditionsHold(const AnimatorTransition& t) const;
    void StartFade(int layer, int target, float seconds, float offset);
    void UpdateTransitions(int layer);
    void Advance(int layer, float deltaTime);
    void SampleState(int layer, int state, float normalizedTime, std::vector<glm::vec4>& out,
                     std::vector<uint8_t>& has) const;
    int ParameterIndex(std::string_view name, AnimatorParameterType type, const char* operation) const;
    std::string Owner() const;

    // Runtime state (not copied by Instantiate: a copy starts fresh).
    mutable const AnimatorController* runtimeFor = nullptr;
    mutable std::vector<LayerState> layers;
    mutable std::vector<float> parameterValues;
    const AnimatorController* boundFor = nullptr;
    bool defaultsPending = false;  // bound by Prepare: the first evaluation reads the defaults
    std::vector<Binding> bindings;
    std::vector<std::vector<std::vector<int>>> stateCurveBindings;  // [layer][state][curve]
    std::vector<std::vector<uint8_t>> layerDrives;                  // [layer][binding]
    std::vector<glm::vec4> pose, layerPose, sampleA, sampleB;
    std::vector<uint8_t> layerHas, hasA, hasB, driven;
};
