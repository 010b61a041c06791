// Animator state machine: parameter transitions, cross-fade weights, playing from a normalised time,
// layer override with masks, "continue if already playing", speed parameters and reset on deactivation.
#include <gtest/gtest.h>

#include "engine/anim/AnimTypes.h"
#include "engine/anim/AnimationJson.h"
#include "engine/anim/Animator.h"
#include "engine/anim/MemoryAssetContext.h"
#include "engine/core/Core.h"
#include "engine/math/MathUtil.h"

namespace {

// Runs a controller, parsed from the JSON below, on a small Root/Body/Arm hierarchy and checks
// both the reported state and the pose that reaches the transforms. Tests start states with Play
// or CrossFade or set parameters, then advance time with Evaluate and read the result. Each clip
// moves Body differently, so its x tells which clip is in effect: Idle holds 0, Run holds 10, and
// Slide gives 5 × its clip time in seconds. The property test near the end builds its own scene
// and controller instead of using the fixture.
constexpr const char* kController = R"({
  "parameters": [{"name": "Run", "type": "bool"}, {"name": "Mul", "type": "float", "default": 1}],
  "clips": {
    "Idle":  {"length": 1, "loop": true, "curves": [
               {"path": "Body", "property": "position", "keys": [[0, [0, 0, 0]]]},
               {"path": "Body/Arm", "property": "rotation", "keys": [[0, [0, 0, 0]]]}]},
    "Run":   {"length": 2, "loop": true, "curves": [
               {"path": "Body", "property": "position", "keys": [[0, [10, 0, 0]]]}]},
    "Slide": {"length": 2, "loop": true, "curves": [
               {"path": "Body", "property": "position", "keys": [[0, [0, 0, 0]], [2, [10, 0, 0]]]}]},
    "Wave":  {"length": 1, "curves": [
               {"path": "Body/Arm", "property": "rotation", "keys": [[0, [0, 0, 90]]]},
               {"path": "Body", "property": "position", "keys": [[0, [0, 5, 0]]]}]}
  },
  "layers": [
    {"name": "Base", "defaultState": "Idle",
     "states": [{"name": "Idle", "clip": "Idle"}, {"name": "Run", "clip": "Run"},
                {"name": "Slide", "clip": "Slide", "speedParameter": "Mul"}],
     "transitions": [
       {"from": "Idle", "to": "Run", "duration": 0, "conditions": [{"parameter": "Run", "is": true}]},
       {"from": "Run", "to": "Idle", "duration": 0.5, "conditions": [{"parameter": "Run", "is": false}]}]},
    {"name": "Upper", "mask": ["Body/Arm"],
     "states": [{"name": "Empty"}, {"name": "Wave", "clip": "Wave"}]}
  ]
})";

class AnimatorTest : public ::testing::Test {
protected:
    // Curve paths are relative to the object carrying the animator, so the children must be named
    // Body and Arm and sit under Root as in the JSON. The controller is assigned before any
    // Evaluate. A failed ASSERT here makes gtest skip the test body, so no test runs with a null
    // controller.
    void SetUp() override {
        RegisterAnimTypes();
        engine.CreateEmptyScene();
        GameObject& root = engine.CreateObject("Root");
        body = &engine.CreateObject("Body", &root.transform());
        arm = &engine.CreateObject("Arm", &body->transform());
        animator = root.AddComponent<Animator>();
        animator->controller = AnimationJson::ParseController(nlohmann::json::parse(kController), context);
        ASSERT_TRUE(animator->controller) << context.AllErrors();
    }
    float BodyX() const { return body->transform().LocalPosition().x; }
    // Maps an angle reported in 0 to 360 into the range up to 180, so that 350 reads as -10.
    // Without this a tiny negative roll would read as almost 360 and fail a comparison with 0.
    float ArmRoll() const {
        float z = Math::QuatToEuler(arm->transform().LocalRotation()).z;
        return z > 180.0f ? z - 360.0f : z;
    }

    Engine engine;
    MemoryAssetContext context;
    // Non-owning pointers into the engine's scene, valid as long as the objects SetUp created
    // live.
    GameObject* body = nullptr;
    GameObject* arm = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, BoolParameterDrivesTransitionsBothWays) {
    animator->Evaluate(0.1f);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    EXPECT_FLOAT_EQ(BodyX(), 0.0f);

    animator->SetBool("Run", true);
    animator->Evaluate(0.1f);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Run"));  // duration 0: at once
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_FLOAT_EQ(BodyX(), 10.0f);

    animator->SetBool("Run", false);
    // The fade starts and advances by the full 0.25 s within this one call. Run and Idle each
    // weigh 0.5, so x = 10 × 0.5 + 0 × 0.5 = 5. Until the fade ends, the state being left stays
    // the current one and the target is the next one.
    animator->Evaluate(0.25f);  // half of the 0.5 s fade back
    EXPECT_TRUE(animator->IsInTransition(0));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Run"));
    EXPECT_TRUE(animator->GetNextAnimatorStateInfo(0).IsName("Idle"));
    EXPECT_NEAR(BodyX(), 5.0f, 1e-4f);
    // The elapsed time reaches 0.5 s, which ends the fade in this same call: Idle moves from next
    // to current.
    animator->Evaluate(0.25f);
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    EXPECT_NEAR(BodyX(), 0.0f, 1e-4f);
}

TEST_F(AnimatorTest, CrossFadeBlendsByElapsedShareOfItsDuration) {
    animator->Play("Run", 0, 0.0f);
    animator->SetBool("Run", true);  // keeps the Run → Idle transition from firing
    animator->Evaluate(0.0f);
    // Normalised duration 0.5 of Run's 2 s length: a 1 s fade; the target starts at 0.25.
    animator->CrossFade("Slide", 0.5f, 0, 0.25f);
    // Each step adds 0.25 s to a 1 s fade, so Run loses a quarter of the weight each time. After
    // the first step Slide is at 0.25 × 2 + 0.25 = 0.75 s, which is x = 3.75, and the blend is 10
    // × 0.75 + 3.75 × 0.25 = 8.4375.
    for (const float expectedWeight : {0.75f, 0.5f, 0.25f}) {
        animator->Evaluate(0.25f);
        const auto clips = animator->GetCurrentAnimatorClipInfo(0);
        // Only the outgoing state's clip is listed here, even in the middle of a fade; the
        // target's clip is not mixed in.
        ASSERT_EQ(clips.size(), 1u);
        EXPECT_EQ(clips[0].clipName, "Run");
        EXPECT_NEAR(clips[0].weight, expectedWeight, 1e-4f);
        // Run holds x = 10; Slide moves x = 5 × its clip time.
        const float slideX = 5.0f * (animator->GetNextAnimatorStateInfo(0).normalizedTime * 2.0f);
        EXPECT_NEAR(BodyX(), 10.0f * expectedWeight + slideX * (1.0f - expectedWeight), 1e-3f);
    }
    // The fourth step completes the 1 s fade. Slide kept running during it, from 0.25 to 0.25 + 1
    // / 2 = 0.75 of its length, which is 1.5 s and x = 7.5.
    animator->Evaluate(0.25f);
    EXPECT_FALSE(animator->IsInTransition(0));
    const AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("Slide"));
    EXPECT_NEAR(info.normalizedTime, 0.25f + 1.0f / 2.0f, 1e-4f);
    EXPECT_NEAR(BodyX(), 7.5f, 1e-3f);
}

TEST_F(AnimatorTest, PlayFromNormalisedTimeAndContinueIfPlaying) {
    animator->Play("Slide", 0, 0.5f);
    // Evaluating with 0 applies the pose without moving time: 0.5 of 2 s is 1 s, hence x = 5.
    animator->Evaluate(0.0f);
    EXPECT_NEAR(BodyX(), 5.0f, 1e-4f);
    // Normalised time advances by seconds over clip length, here 0.2 / 2 = 0.1.
    animator->Evaluate(0.2f);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.6f, 1e-4f);

    animator->Play("Slide");  // already playing: continues
    animator->Evaluate(0.0f);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.6f, 1e-4f);
    animator->Play("Slide", 0, 0.0f);  // an explicit time restarts
    animator->Evaluate(0.0f);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f, 1e-4f);

    // Without a layer the first layer holding the state plays it, from the start.
    animator->Play("Wave");
    // Read before any Evaluate: Play switches the state at once, and layer 0 keeps its own state.
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(1).IsName("Wave"));
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(1).normalizedTime, 0.0f);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Slide"));

    // Looping clips report the passes in the normalised time and wrap the pose.
    animator->Evaluate(2.2f);  // 0 + 1.1 passes
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.1f, 1e-4f);
    // 1.1 passes wrap to 0.1 of the 2 s clip, so 0.2 s and x = 1. Wave also keys Body, but the
    // mask of layer 1 keeps that curve out.
    EXPECT_NEAR(BodyX(), 1.0f, 1e-3f);
    // A non-looping clip holds its last frame.
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(1).normalizedTime, 2.2f, 1e-4f);
    EXPECT_NEAR(ArmRoll(), 90.0f, 1e-3f);
}

TEST_F(AnimatorTest, UpperLayerOverridesOnlyItsMaskWithItsWeight) {
    animator->Play("Run", 0, 0.0f);
    animator->SetBool("Run", true);
    animator->Play("Wave", 1, 0.0f);
    animator->Evaluate(0.0f);
    EXPECT_NEAR(ArmRoll(), 90.0f, 1e-3f);  // inside the mask: overridden
    EXPECT_NEAR(BodyX(), 10.0f, 1e-4f);    // outside the mask: the base layer's pose
    // Wave keys Body at y = 5, so a leak through the mask would show here.
    EXPECT_NEAR(body->transform().LocalPosition().y, 0.0f, 1e-4f);

    animator->SetLayerWeight(1, 0.5f);
    animator->Evaluate(0.0f);
    // Run has no curve for Arm, so the base layer leaves it at its bind rotation of 0. Half of the
    // way from 0 to 90 is 45.
    EXPECT_NEAR(ArmRoll(), 45.0f, 1e-2f);

    // An empty state on the upper layer leaves the base pose alone; properties that no state
    // animates now go back to their values at bind time.
    animator->SetLayerWeight(1, 1.0f);
    // Empty has no clip, so layer 1 contributes nothing even at full weight.
    animator->Play("Empty", 1, 0.0f);
    animator->Evaluate(0.0f);
    EXPECT_NEAR(ArmRoll(), 0.0f, 1e-3f);
}

TEST_F(AnimatorTest, SpeedParameterCanRunAStateBackwards) {
    animator->Play("Slide", 0, 0.5f);
    animator->SetFloat("Mul", -1.0f);
    // The parameter scales the time step: 0.5 + (-1 × 0.4) / 2 = 0.3, which is 0.6 s into the clip
    // and x = 3.
    animator->Evaluate(0.4f);
    const AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_NEAR(info.normalizedTime, 0.3f, 1e-4f);
    EXPECT_FLOAT_EQ(info.speed, -1.0f);
    // The reported length stays positive when the speed is negative.
    EXPECT_FLOAT_EQ(info.length, 2.0f);
    EXPECT_NEAR(BodyX(), 3.0f, 1e-3f);
    // The time goes to 0.3 - 0.4 = -0.1, which wraps to 0.9 of the clip: 1.8 s and x = 9.
    animator->Evaluate(0.8f);  // past the start of a looping clip: wraps to its end
    EXPECT_NEAR(BodyX(), 9.0f, 1e-3f);
    animator->SetFloat("Mul", 2.0f);
    // The length follows the speed without an Evaluate: 2 s of clip at double speed last 1 s.
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).length, 1.0f);
}

TEST_F(AnimatorTest, LateUpdateEvaluatesAndDeactivationResets) {
    animator->SetBool("Run", true);
    // No direct Evaluate in this test: the engine's frame has to run the animator by itself.
    engine.Tick(1.0f / 60.0f);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Run"));
    EXPECT_FLOAT_EQ(BodyX(), 10.0f);

    // Disabled: the pose and the state are frozen.
    animator->SetEnabled(false);
    const float frozen = animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
    engine.Tick(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, frozen);

    // Reactivated: default state and parameters, like a fresh animator.
    animator->SetEnabled(true);
    // Checked without a tick in between, so the reset is already visible once the animator is
    // enabled again. Run must be cleared along with the state, or the next evaluation would leave
    // Idle again.
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    EXPECT_FALSE(animator->GetBool("Run"));
    EXPECT_FLOAT_EQ(animator->GetFloat("Mul"), 1.0f);
}

TEST_F(AnimatorTest, UnknownNamesWarnAndChangeNothing) {
    // Created before the calls below so that it captures their warnings.
    MemoryLogSink log;
    animator->Play("Slide", 0, 0.5f);
    animator->Play("Nope");
    // Naming a layer limits the search to that layer; there is no fallback to another one that has
    // the state.
    animator->Play("Wave", 0, 0.0f);  // Wave is on layer 1 only
    animator->Play("Idle", 5, 0.0f);
    animator->SetBool("Mul", true);  // a float
    animator->SetFloat("Missing", 1.0f);
    // Slide survives all the rejected calls above, including those that named a state existing
    // elsewhere.
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Slide"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no layer has a state 'Nope'"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "layer 0 has no state 'Wave'"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no layer 5"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "parameter 'Mul' is a float"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "parameter 'Missing' does not exist"));
}

TEST_F(AnimatorTest, CopiesStartFreshAndBindToTheirOwnNodes) {
    animator->SetBool("Run", true);
    animator->Evaluate(0.1f);
    GameObject& copy = engine.Instantiate(animator->gameObject());
    auto* copied = copy.GetComponent<Animator>();
    ASSERT_NE(copied, nullptr);
    // The controller is shared by pointer, while state and parameters belong to each animator.
    EXPECT_EQ(copied->controller, animator->controller);
    EXPECT_FALSE(copied->GetBool("Run"));
    // A looping clip treats 1.0 as the start of the next pass, so x is 0 and not Slide's last key
    // of 10.
    copied->Play("Slide", 0, 1.0f);
    copied->Evaluate(0.0f);
    EXPECT_NEAR(copy.transform().Find("Body")->LocalPosition().x, 0.0f, 1e-4f);  // wrapped to start
    copied->Play("Slide", 0, 0.5f);
    copied->Evaluate(0.0f);
    EXPECT_NEAR(copy.transform().Find("Body")->LocalPosition().x, 5.0f, 1e-4f);
    EXPECT_FLOAT_EQ(BodyX(), 10.0f);  // the original is untouched
}

// UI-style properties: colour and alpha of a component declaring "color", a named field, and the
// active flag (stepped).
class Tint final : public Component {
public:
    glm::vec4 color{1.0f};
    float fill = 0.0f;
    // The names given here are what curves refer to: "color" serves both the color and the alpha
    // curves, and "fill" is addressed with the registered type name in front, as "Tint.fill".
    void VisitFields(FieldVisitor& v) override {
        Component::VisitFields(v);
        v.Field("color", color);
        v.Field("fill", fill);
    }
};

TEST(AnimatorProperties, ColourAlphaFieldsAndActiveFlag) {
    RegisterAnimTypes();
    // The name must match the prefix in "Tint.fill", or the curve could not find its component.
    ComponentRegistry::Global().Register<Tint>("Tint");
    Engine engine;
    engine.CreateEmptyScene();
    GameObject& root = engine.CreateObject("Star");
    GameObject& glow = engine.CreateObject("Glow", &root.transform());
    Tint* tint = root.AddComponent<Tint>();
    Tint* glowTint = glow.AddComponent<Tint>();
    MemoryAssetContext context;
    auto* animator = root.AddComponent<Animator>();
    animator->controller = AnimationJson::ParseController(nlohmann::json::parse(R"({
      "clips": {"Unlock": {"length": 1, "curves": [
        {"path": "", "property": "color", "keys": [[0, [1, 0, 0, 1]], [1, [0, 0, 1, 1]]]},
        {"path": "", "property": "Tint.fill", "interpolation": "smooth", "keys": [[0, 0], [1, 1]]},
        {"path": "Glow", "property": "alpha", "keys": [[0, 0], [1, 1]]},
        {"path": "Glow", "property": "active", "keys": [[0, false], [0.5, true]]},
        {"path": "", "property": "scale", "keys": [[0, [1, 1, 1]], [1, [2, 2, 2]]]}]}},
      "layers": [{"states": [{"name": "Unlock", "clip": "Unlock"}]}]
    })"),
                                                          context);
    ASSERT_TRUE(animator->controller) << context.AllErrors();
    // The layer names no default state, so its first one plays. At a quarter of the 1 s clip the
    // linear curves are a quarter of the way along: red falls to 0.75, blue rises to 0.25 and
    // scale reaches 1.25.
    animator->Evaluate(0.25f);
    EXPECT_NEAR(tint->color.r, 0.75f, 1e-4f);
    EXPECT_NEAR(tint->color.b, 0.25f, 1e-4f);
    // Smooth interpolation is t²(3 - 2t), for t = 0.25 that is 0.0625 × 2.5 = 0.15625; a linear
    // curve would give 0.25.
    EXPECT_NEAR(tint->fill, 0.25f * 0.25f * (3.0f - 0.5f), 1e-4f);
    EXPECT_NEAR(glowTint->color.a, 0.25f, 1e-4f);
    EXPECT_FLOAT_EQ(glowTint->color.r, 1.0f);  // alpha alone
    // A stepped curve holds its earlier key until the next is reached, so the flag is false up to
    // 0.5 s. The next Evaluate brings the time to 0.75 s and turns it on.
    EXPECT_FALSE(glow.ActiveSelf());
    EXPECT_NEAR(root.transform().LocalScale().x, 1.25f, 1e-4f);
    animator->Evaluate(0.5f);
    EXPECT_TRUE(glow.ActiveSelf());
}

}  // namespace
