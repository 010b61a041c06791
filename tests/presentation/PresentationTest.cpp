// The presentation components' numbers: spin rates whatever the frame time, a follower that keeps its
// world offset while the target moves and turns, the frame-time readouts from the first frame on and
// the overlay label's size on two phone screens, the radar pulse's phase, and the frame-time switch
// with its stored setting and its button, and a panel that fades while the character is behind it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TestFolder.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTypes.h"
#include "presentation/FPSDisplay.h"
#include "presentation/FadeOverTarget.h"
#include "presentation/FollowTarget.h"
#include "presentation/FpsNewDisplay.h"
#include "presentation/FrameTimeSetting.h"
#include "presentation/PresentationTypes.h"
#include "presentation/RadarCircle.h"
#include "presentation/Rotator.h"
#include "presentation/WheelController.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Moves and turns its object every frame, in the default execution order.
class Walker final : public Component {
public:
    void Update() override {
        transform().SetPosition(transform().Position() + glm::vec3(3.0f, 0.0f, 1.0f) * Time::DeltaTime());
        transform().Rotate(glm::vec3(0.0f, 200.0f * Time::DeltaTime(), 0.0f));
    }
};

class PresentationTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterUiTypes();
        RegisterPresentationTypes();
        ComponentRegistry::Global().Register<Walker>("TestWalker");
        NewEngine();
    }
    void TearDown() override { engine.reset(); }
    void NewEngine() {
        engine.reset();
        engine = std::make_unique<Engine>();
        engine->AddSystem(std::make_unique<PlayerPrefs>(dataDir.String()));
        engine->AddSystem(std::make_unique<Input>());
        ui = &engine->AddSystem(std::make_unique<UiSystem>());
        engine->CreateEmptyScene("Play");
    }
    void Frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i)
            engine->Tick(dt);
    }
    // The angle (degrees) between two rotations.
    static float AngleBetween(const glm::quat& a, const glm::quat& b) {
        return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(a, b)))));
    }

    TestFolder dataDir{"boomblade-presentation"};
    std::unique_ptr<Engine> engine;
    UiSystem* ui = nullptr;
};

TEST_F(PresentationTest, ARotatorAt90MakesAQuarterTurnPerSecondAboutItsOwnUpWhateverTheFrameTime) {
    const glm::quat tilt = glm::angleAxis(glm::radians(30.0f), glm::vec3(1, 0, 0));
    for (int framesPerSecond : {20, 60, 144}) {
        SCOPED_TRACE(framesPerSecond);
        NewEngine();
        GameObject& go = engine->CreateObject("Spinner");
        go.transform().SetRotation(tilt);
        go.AddComponent<Rotator>()->speed = 90.0f;
        Frames(framesPerSecond, 1.0f / static_cast<float>(framesPerSecond));
        const glm::quat expected = tilt * glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
        EXPECT_LT(AngleBetween(go.transform().Rotation(), expected), 0.05f);
        EXPECT_LT(glm::distance(go.transform().Up(), tilt * glm::vec3(0, 1, 0)), 1e-4f) << "its own up stays";
    }
}

TEST_F(PresentationTest, AWheelAt360AboutXMakesOneTurnPerSecondAndStandsStillWhenNotRotating) {
    GameObject& go = engine->CreateObject("Wheel");
    const glm::quat start = glm::angleAxis(glm::radians(40.0f), glm::vec3(0, 1, 0));
    go.transform().SetRotation(start);
    auto* wheel = go.AddComponent<WheelController>();
    wheel->rotateDirection = glm::vec3(1, 0, 0);
    wheel->rotateSpeed = 360.0f;
    wheel->isRotating = true;
    Frames(15);
    const glm::quat quarter = start * glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0));
    EXPECT_LT(AngleBetween(go.transform().Rotation(), quarter), 0.05f) << "a quarter turn about its own X";
    Frames(45);
    EXPECT_LT(AngleBetween(go.transform().Rotation(), start), 0.05f) << "one whole turn in a second";
    wheel->isRotating = false;
    Frames(20);
    EXPECT_LT(AngleBetween(go.transform().Rotation(), start), 1e-3f);
}

// The target moves and turns in its own Update; the follower, created first, still ends every frame
// exactly offset above it in world axes, and never turns.
TEST_F(PresentationTest, AFollowerKeepsItsWorldOffsetWhileTheTargetMovesAndTurns) {
    GameObject& follower = engine->CreateObject("Shadow");
    const glm::quat ownTurn = glm::angleAxis(glm::radians(15.0f), glm::vec3(0, 0, 1));
    follower.transform().SetRotation(ownTurn);
    auto* follow = follower.AddComponent<FollowTarget>();
    follow->offset = glm::vec3(0.0f, 2.0f, 0.0f);
    GameObject& target = engine->CreateObject("Target");
    target.transform().SetPosition(glm::vec3(1.0f, 0.0f, -4.0f));
    target.AddComponent<Walker>();
    follow->targetTransform = &target.transform();
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        ASSERT_LT(glm::distance(follower.transform().Position(), target.transform().Position() + glm::vec3(0, 2, 0)),
                  1e-5f)
            << "frame " << i;
    }
    EXPECT_GT(AngleBetween(target.transform().Rotation(), glm::quat(1, 0, 0, 0)), 150.0f) << "the target did turn";
    EXPECT_LT(AngleBetween(follower.transform().Rotation(), ownTurn), 1e-3f);
}

TEST_F(PresentationTest, TheReadoutTextForFrameTimes) {
    struct Case {
        float seconds;
        const char* text;
    };
    std::array<char, 48> buffer{};
    for (const Case c : {Case{1.0f / 60.0f, "16.7 ms (60 fps)"}, Case{0.02f, "20.0 ms (50 fps)"},
                         Case{1.0f / 30.0f, "33.3 ms (30 fps)"}, Case{1.0f / 144.0f, "6.9 ms (144 fps)"},
                         Case{0.1f, "100.0 ms (10 fps)"}, Case{0.0f, "0.0 ms (0 fps)"}}) {
        EXPECT_EQ(FrameTimeReadout::Format(c.seconds, buffer), c.text) << c.seconds;
    }
}

// The average starts at 0: the first reading is a tenth of the frame time (a rate ten times too
// high), and it settles on the true value within a few dozen frames.
TEST_F(PresentationTest, TheTextReadoutStartsTenTimesTooFastAndSettles) {
    GameObject& go = engine->CreateObject("FrameTime");
    go.SetActive(false);
    auto* text = go.AddComponent<Text>();
    auto* display = go.AddComponent<FpsNewDisplay>();
    go.SetActive(true);
    Frames(1);
    EXPECT_EQ(text->text, "1.7 ms (600 fps)");
    Frames(1);
    EXPECT_EQ(text->text, "3.2 ms (316 fps)") << "0.1 + 0.09 of the frame time";
    Frames(58);
    EXPECT_EQ(text->text, "16.6 ms (60 fps)") << "within 0.2 % after a second";
    Frames(30);
    EXPECT_EQ(text->text, "16.7 ms (60 fps)");
    EXPECT_NEAR(display->DeltaTime(), kFrame, kFrame * 0.01f);
}

TEST_F(PresentationTest, TheOverlayLabelIsTwoHundredthsOfTheScreenHeightInGreen) {
    struct Case {
        int width, height, pixels;
    };
    GameObject& go = engine->CreateObject("FrameTime");
    go.AddComponent<FPSDisplay>();
    for (const Case c : {Case{1080, 1920, 38}, Case{720, 1280, 25}}) {
        SCOPED_TRACE(c.height);
        Screen::SetSize(c.width, c.height);
        Frames(90);
        ui->RunOverlayPass();
        ASSERT_EQ(ui->OverlayLabels().size(), 1u);
        const auto& label = ui->OverlayLabels()[0];
        EXPECT_EQ(label.text, "16.7 ms (60 fps)");
        EXPECT_EQ(label.rect.x, 0.0f);
        EXPECT_EQ(label.rect.y, 0.0f);
        EXPECT_EQ(label.rect.width, static_cast<float>(c.width));
        EXPECT_EQ(label.rect.height, static_cast<float>(c.pixels));
        EXPECT_EQ(label.style.fontSize, c.pixels);
        EXPECT_EQ(label.style.alignment, TextAnchor::UpperLeft);
        EXPECT_EQ(label.style.normal.textColor, glm::vec4(0, 1, 0, 1));
    }
    Screen::SetSize(540, 960);
}

TEST_F(PresentationTest, TheRadarCircleStartsGrowAtItsPhase) {
    auto controller = std::make_shared<AnimatorController>();
    AnimatorLayer layer;
    layer.name = "Base";
    auto clip = std::make_shared<AnimationClip>();
    clip->length = 1.2f;
    clip->loop = true;
    layer.states.push_back(AnimatorState{"Idle", nullptr});
    layer.states.push_back(AnimatorState{"Grow", clip});
    controller->layers.push_back(layer);
    GameObject& go = engine->CreateObject("Pulse");
    go.SetActive(false);
    auto* animator = go.AddComponent<Animator>();
    animator->controller = controller;
    auto* radar = go.AddComponent<RadarCircle>();
    radar->ownAnimator = animator;
    radar->animationStart = 0.5f;
    go.SetActive(true);
    EXPECT_FALSE(animator->GetCurrentAnimatorStateInfo(0).IsName("Grow")) << "not before its first frame";
    Frames(1);
    const AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("Grow"));
    EXPECT_NEAR(info.normalizedTime, 0.5f + kFrame / 1.2f, 1e-3f) << "from half-way through the clip";
}

// The switch shows what was stored at creation; a press of its button (a tap, or the window's key)
// flips the readout and stores the choice for the next run.
TEST_F(PresentationTest, TheFrameTimeSwitchFollowsTheStoredSettingAndItsButton) {
    const auto build = [&] {
        GameObject& canvas = engine->CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        canvas.AddComponent<RectTransform>();
        GameObject& readout = engine->CreateObject("FrameTime", &canvas.transform());
        readout.AddComponent<RectTransform>();
        GameObject& owner = engine->CreateObject("Settings");
        owner.SetActive(false);
        auto* setting = owner.AddComponent<FrameTimeSetting>();
        setting->readout = &readout;
        owner.SetActive(true);
        GameObject& button = engine->CreateObject("FrameTimeButton", &canvas.transform());
        button.AddComponent<RectTransform>();
        button.AddComponent<Image>();
        button.AddComponent<Button>()->onClick.push_back({&owner, "ToggleFrameTime"});
        return setting;
    };
    FrameTimeSetting* setting = build();
    EXPECT_FALSE(setting->IsShown()) << "hidden with nothing stored";
    Input::Get()->QueueButtonPress("FrameTimeButton");
    Frames(1);
    EXPECT_TRUE(setting->IsShown());
    EXPECT_EQ(PlayerPrefs::GetInt("ShowFrameTime"), 1);

    NewEngine();  // the next run reads it back from disk
    setting = build();
    EXPECT_TRUE(setting->IsShown());
    Input::Get()->QueueButtonPress("FrameTimeButton");
    Frames(1);
    EXPECT_FALSE(setting->IsShown());
    EXPECT_EQ(PlayerPrefs::GetInt("ShowFrameTime"), 0);
}

}  // namespace

// A box over the middle of the screen and a character seen by a camera: the box fades while any part
// of the character (feet to head) shows behind it, on every graphic under the fader and their outlines,
// and comes back to the content's own alphas once the character is clear; a switched-off panel hides
// nothing.
TEST_F(PresentationTest, APanelFadesWhileTheCharacterIsBehindItAndComesBack) {
    Screen::SetSize(540, 960);
    Camera::SetHeadlessScreenSize({540, 960});
    GameObject& eye = engine->CreateObject("Camera");
    eye.transform().SetPosition({0.0f, 1.0f, -10.0f});
    eye.AddComponent<Camera>();
    GameObject& character = engine->CreateObject("Character");

    GameObject& canvas = engine->CreateObject("Canvas");
    canvas.SetActive(false);
    canvas.AddComponent<Canvas>();
    canvas.AddComponent<RectTransform>();
    auto* fader = canvas.AddComponent<FadeOverTarget>();
    fader->target = &character.transform();
    GameObject& box = engine->CreateObject("Box", &canvas.transform());
    box.AddComponent<RectTransform>()->sizeDelta = {600.0f, 300.0f};  // over the screen's middle
    auto* backing = box.AddComponent<Image>();
    backing->color = {0.1f, 0.1f, 0.2f, 0.8f};
    GameObject& words = engine->CreateObject("Text", &box.transform());
    words.AddComponent<RectTransform>();
    auto* text = words.AddComponent<Text>();
    text->outlineColor = {1.0f, 1.0f, 1.0f, 0.85f};
    canvas.SetActive(true);

    character.transform().SetPosition({0.0f, 0.0f, 0.0f});  // head at the screen's middle, behind the box
    Frames(5);
    EXPECT_GT(fader->Visibility(), 0.2f) << "a fade, not a cut";
    Frames(10);
    EXPECT_FLOAT_EQ(fader->Visibility(), 0.2f);
    EXPECT_FLOAT_EQ(backing->color.a, 0.8f * 0.2f);
    EXPECT_FLOAT_EQ(text->color.a, 0.2f);
    EXPECT_FLOAT_EQ(text->outlineColor.a, 0.85f * 0.2f);

    character.transform().SetPosition({0.0f, 12.0f, 0.0f});  // above the box
    Frames(15);
    EXPECT_FLOAT_EQ(fader->Visibility(), 1.0f);
    EXPECT_FLOAT_EQ(backing->color.a, 0.8f);
    EXPECT_FLOAT_EQ(text->outlineColor.a, 0.85f);

    box.SetActive(false);
    character.transform().SetPosition({0.0f, 0.0f, 0.0f});
    Frames(15);
    EXPECT_FLOAT_EQ(fader->Visibility(), 1.0f) << "a panel switched off hides nothing";
}
