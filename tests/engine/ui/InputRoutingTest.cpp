// Pointer routing: button clicks by touch and mouse, presses that slide off, panels that block,
// scripted presses by object name, sliders that follow a finger, and the floating joystick that
// ignores pointers a button took.
#include "UiFixture.h"

#include "engine/ui/Button.h"
#include "engine/ui/ButtonActions.h"
#include "engine/ui/FloatingJoystick.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"

namespace {

// Target of the button's named action; the tests read clicks to see how often the binding ran.
class Counter final : public Component {
public:
    int clicks = 0;
    void Count() { ++clicks; }
};

class InputRouting : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // Bindings find their action by this string, so it has to match the one pushed to onClick
        // below.
        ButtonActions::Register<Counter>("Count", &Counter::Count);
        counter = engine.CreateObject("Manager").AddComponent<Counter>();
        // A 400 × 200 button centred at (540, 1500).
        GameObject& go =
            Element("ContinueButton", nullptr, {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 1500}, {400, 200});
        go.AddComponent<Image>();
        button = go.AddComponent<Button>();
        button->onClick.push_back({&counter->gameObject(), "Count"});
        joystick = std::make_shared<FloatingJoystick>();
        // The joystick is present in every test, so a pointer that no control claims goes to it.
        ui->AddJoystick(joystick);
    }
    Counter* counter = nullptr;
    Button* button = nullptr;
    std::shared_ptr<FloatingJoystick> joystick;
};

TEST_F(InputRouting, DownAndUpOverTheButtonClicksOnceAndTheJoystickStaysOff) {
    int listened = 0;
    // A listener added in code runs beside the named binding in onClick, so one click must raise
    // both counts.
    button->AddListener([&] { ++listened; });
    Touch(PointerEvent::Kind::Down, {540, 1500});
    Frame();
    EXPECT_TRUE(button->IsPressed());
    EXPECT_TRUE(input->IsPointerClaimed(1));
    EXPECT_FALSE(joystick->IsHeld());
    EXPECT_EQ(counter->clicks, 0);  // a click needs the release
    // Still inside the button, which covers x 340 to 740 and y 1400 to 1600, so the release counts
    // although the finger moved.
    Touch(PointerEvent::Kind::Move, {600, 1450});
    Touch(PointerEvent::Kind::Up, {600, 1450});
    Frame();
    EXPECT_EQ(counter->clicks, 1);
    EXPECT_EQ(listened, 1);
    EXPECT_FALSE(input->IsPointerClaimed(1));
    EXPECT_EQ(input->Axes(), glm::vec2(0.0f));
}

TEST_F(InputRouting, ReleasingOffTheButtonOrOnADisabledOneDoesNotClick) {
    Touch(PointerEvent::Kind::Down, {540, 1500}, -1);  // the mouse
    Frame();
    // Far above the button's top edge at y = 1400: a press that began on it is dropped.
    Touch(PointerEvent::Kind::Up, {540, 900}, -1);
    Frame();
    EXPECT_EQ(counter->clicks, 0);

    // A disabled button claims no pointer, unlike a press that merely slides off.
    button->interactable = false;
    Touch(PointerEvent::Kind::Down, {540, 1500});
    Frame();
    EXPECT_FALSE(input->IsPointerClaimed(1));
    EXPECT_TRUE(joystick->IsHeld());  // not taken by the button: the joystick has it
    Touch(PointerEvent::Kind::Up, {540, 1500});
    Frame();
    EXPECT_EQ(counter->clicks, 0);
}

TEST_F(InputRouting, APanelAboveTheButtonBlocksItButClaimsNothing) {
    // Stretched over the whole screen and created after the button, so it lies on top and is hit
    // first.
    GameObject& panel = Element("Panel", nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    panel.AddComponent<Image>()->color = {0, 0, 0, 0.5f};
    Touch(PointerEvent::Kind::Down, {540, 1500});
    // Down and up are both queued before one Frame, which is enough for a whole click once nothing
    // is in the way.
    Touch(PointerEvent::Kind::Up, {540, 1500});
    Frame();
    EXPECT_EQ(counter->clicks, 0);
    UiSystem::Hit hit;
    ASSERT_TRUE(ui->HitTest({540, 1500}, hit));
    EXPECT_EQ(&hit.graphic->gameObject(), &panel);
    // The hit stops at the panel's graphic and reports no selectable, so the button underneath is
    // never considered.
    EXPECT_EQ(hit.selectable, nullptr);

    panel.GetComponent<Image>()->raycastTarget = false;
    Touch(PointerEvent::Kind::Down, {540, 1500});
    Touch(PointerEvent::Kind::Up, {540, 1500});
    Frame();
    EXPECT_EQ(counter->clicks, 1);
}

TEST_F(InputRouting, ScriptedPressClicksTheActiveButtonOfThatName) {
    MemoryLogSink log;
    input->QueueButtonPress("ContinueButton");
    Frame();
    EXPECT_EQ(counter->clicks, 1);

    button->gameObject().SetActive(false);
    input->QueueButtonPress("ContinueButton");
    // An inactive button and a name that no object has end the same way: a warning and no click.
    input->QueueButtonPress("RetryButton");
    Frame();
    EXPECT_EQ(counter->clicks, 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no active button named 'ContinueButton'"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no active button named 'RetryButton'"));
}

TEST_F(InputRouting, MissingActionsAreErrorsNamingTheButton) {
    MemoryLogSink log;
    button->onClick.push_back({&counter->gameObject(), "Launch"});
    // Both bad bindings follow the good one from SetUp. Each logs its own error, so the unknown
    // action does not stop the loop before the missing target.
    button->onClick.push_back({nullptr, "Count"});
    button->Click();
    EXPECT_EQ(counter->clicks, 1);  // the good binding still runs
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "Button 'ContinueButton': no component on 'Manager' has the action 'Launch'"));
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "Button 'ContinueButton': the target of action 'Count' is missing"));
}

TEST_F(InputRouting, JoystickAppearsUnderTheFingerClampsAndHasADeadZone) {
    const float r = joystick->RadiusPixels();
    EXPECT_FLOAT_EQ(r, joystick->radius);  // reference screen
    Touch(PointerEvent::Kind::Down, {300, 700});
    Frame();
    EXPECT_TRUE(joystick->IsHeld());
    EXPECT_EQ(joystick->Origin(), glm::vec2(300, 700));
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);

    struct Case {
        glm::vec2 finger;
        glm::vec2 axes;
    };
    // The third offset, (3r, 4r), is 5r long and is cut to the unit circle: 3/5 and 4/5, with y
    // negated because screen y grows downwards. The first shows that the dead zone does not
    // rescale what lies outside it: half the radius gives 0.5.
    for (const Case& c : {Case{{300 + r * 0.5f, 700}, {0.5f, 0}},           // right, half way
                          Case{{300, 700 - r}, {0, 1}},                     // screen up is +Vertical
                          Case{{300 + 3 * r, 700 + 4 * r}, {0.6f, -0.8f}},  // clamped to the circle
                          Case{{300 + r * 0.05f, 700}, {0, 0}}}) {          // inside the dead zone
        Touch(PointerEvent::Kind::Move, c.finger);
        Frame();
        EXPECT_NEAR(Input::GetAxis("Horizontal"), c.axes.x, 1e-4f);
        EXPECT_NEAR(Input::GetAxis("Vertical"), c.axes.y, 1e-4f);
    }
    // The dead zone affects only the axes; the knob still sits at the finger's true offset.
    EXPECT_NEAR(glm::length(joystick->Knob() - joystick->Origin()), r * 0.05f, 1e-3f);
    // A second finger does not take it over.
    Touch(PointerEvent::Kind::Down, {900, 300}, 2);
    // This move belongs to the first finger. Had the second taken over, the origin would be at
    // (900, 300).
    Touch(PointerEvent::Kind::Move, {300 + r, 700});
    Frame();
    EXPECT_EQ(joystick->Origin(), glm::vec2(300, 700));
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 1.0f, 1e-4f);
    Touch(PointerEvent::Kind::Up, {300 + r, 700});
    Frame();
    EXPECT_FALSE(joystick->IsHeld());
    EXPECT_EQ(input->Axes(), glm::vec2(0.0f));
}

// A panel opening under a held finger: the joystick lets go and hides at once, takes no finger
// while blocked, and after it ignores the finger still down until a new one comes.
TEST_F(InputRouting, ABlockedJoystickLetsGoHidesAndWaitsForANewFinger) {
    const float r = joystick->RadiusPixels();
    Touch(PointerEvent::Kind::Down, {300, 700});
    Touch(PointerEvent::Kind::Move, {300, 700 - r});
    Frame();
    ASSERT_NEAR(Input::GetAxis("Vertical"), 1.0f, 1e-4f);
    // The finger is still down here, so letting go comes from the block and not from a release.
    joystick->SetBlocked(true);
    Frame();
    EXPECT_FALSE(joystick->IsHeld());
    EXPECT_EQ(input->Axes(), glm::vec2(0.0f));
    ui->BuildDrawList();
    // A baseline rather than zero, since the button's image is drawn as well.
    const size_t drawnBlocked = ui->DrawList().QuadCount();

    Touch(PointerEvent::Kind::Up, {300, 700 - r});
    Touch(PointerEvent::Kind::Down, {500, 900}, 2);
    Frame();
    EXPECT_FALSE(joystick->IsHeld()) << "no finger taken while blocked";
    joystick->SetBlocked(false);
    // Only a move arrives after unblocking; holding starts with a down event, and this finger's
    // came while blocked.
    Touch(PointerEvent::Kind::Move, {500 + r, 900}, 2);
    Frame();
    EXPECT_FALSE(joystick->IsHeld()) << "the finger that went down under the panel stays ignored";
    Touch(PointerEvent::Kind::Up, {500 + r, 900}, 2);
    Touch(PointerEvent::Kind::Down, {400, 800}, 3);
    Frame();
    EXPECT_TRUE(joystick->IsHeld());
    ui->BuildDrawList();
    EXPECT_GT(ui->DrawList().QuadCount(), drawnBlocked) << "drawn again once held";
}

TEST_F(InputRouting, JoystickRadiusScalesWithTheScreen) {
    // Both sides are 2/3 of the 1080 × 1920 reference, so the scale is 2/3 too.
    Screen::SetSize(720, 1280);
    EXPECT_NEAR(joystick->RadiusPixels(), joystick->radius * 2.0f / 3.0f, 1e-3f);
}

TEST_F(InputRouting, SliderClampsShowsItsFillAndFollowsAFinger) {
    GameObject& bar = Element("Progress", nullptr, {0, 0}, {0, 0}, {0, 0}, {100, 200}, {800, 40});
    bar.AddComponent<Image>();
    GameObject& fill = Element("Fill", &bar, {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0});
    fill.AddComponent<Image>();
    auto* slider = bar.AddComponent<Slider>();
    slider->fillRect = fill.GetComponent<RectTransform>();
    slider->minValue = 10;
    slider->maxValue = 20;
    slider->SetValue(25);
    EXPECT_FLOAT_EQ(slider->value, 20.0f);
    slider->SetValue(12.5f);
    // (12.5 - 10) / (20 - 10) = 0.25, and a quarter of the bar's 800 units makes the fill 200
    // wide.
    EXPECT_FLOAT_EQ(slider->NormalizedValue(), 0.25f);
    ExpectRect(fill.GetComponent<RectTransform>()->ScreenRect(), 100, 200, 200, 40);

    slider->value = 15;  // written directly: the next layout follows
    ui->BuildDrawList();
    ExpectRect(fill.GetComponent<RectTransform>()->ScreenRect(), 100, 200, 400, 40);

    // The press alone sets the value: (700 - 100) / 800 = 0.75 of the range, so 10 + 7.5 = 17.5.
    // The slider claims the pointer, which keeps the joystick off.
    Touch(PointerEvent::Kind::Down, {700, 220});
    Frame();
    EXPECT_NEAR(slider->value, 17.5f, 1e-4f);
    EXPECT_FALSE(joystick->IsHeld());
    // The bar ends at x = 900; the slider keeps following the finger outside its rectangle and
    // clamps to maxValue.
    Touch(PointerEvent::Kind::Move, {1000, 220});  // past the end
    Frame();
    EXPECT_FLOAT_EQ(slider->value, 20.0f);
    slider->wholeNumbers = true;
    slider->SetValue(12.4f);
    EXPECT_FLOAT_EQ(slider->value, 12.0f);
}

}  // namespace
