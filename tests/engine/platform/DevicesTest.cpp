// The window's devices: events pushed through SDL's own queue (offscreen driver) come out as pointer
// events, axes and window requests; rumble patterns reach every controller and nothing without one.
#include <SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include "engine/core/Core.h"
#include "engine/haptics/ControllerRumble.h"
#include "engine/input/GamepadInput.h"
#include "engine/input/Input.h"
#include "engine/input/KeyboardInput.h"
#include "engine/platform/SdlRumbleOutput.h"
#include "engine/platform/TerminationSignal.h"
#include "engine/platform/Window.h"
#include "engine/platform/WindowEventPump.h"
#include "engine/platform/WindowLoop.h"

namespace {
std::unique_ptr<Window> OffscreenWindow(int width, int height) {
    SurfaceOptions o;
    o.mode = SurfaceOptions::Mode::Offscreen;
    o.width = width;
    o.height = height;
    std::string error;
    auto window = Window::Create(o, error);
    // ASSERT cannot be used in a function that returns a value, so a failure is only recorded here
    // and null is returned. Callers must check the result before using the window.
    EXPECT_NE(window, nullptr) << error;
    return window;
}

// Events take the same way as in a running program: the helpers push them into SDL's queue, Pump
// hands them to the devices and the input, and the next engine Tick makes axes and pointer events
// readable. A test that checks those must therefore pump first and tick second.
class Devices : public ::testing::Test {
protected:
    void SetUp() override {
        window = OffscreenWindow(160, 240);
        ASSERT_NE(window, nullptr);
        input = &engine.AddSystem(std::make_unique<Input>());
        // The same keyboard and gamepad objects go to the input, which reads them, and to the
        // pump, which feeds them; separate instances would never show a key press.
        input->AddSource(keyboard);
        input->AddSource(gamepad);
        pump = std::make_unique<WindowEventPump>(*window, input, keyboard, gamepad);
        // Creating a window can queue events of its own. Draining them here keeps them out of the
        // first result a test looks at.
        pump->Pump();  // whatever the window said at creation
    }
    // SDL copies the event into its queue and returns 1 when it was added, so passing the address
    // of a local is enough.
    void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    void Key(SDL_Scancode code, bool down, Uint16 mod = 0) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = window->Id();
        // Only the scancode, the physical key, is filled in; the keycode stays zero.
        e.key.keysym.scancode = code;
        e.key.keysym.mod = mod;
        Push(e);
    }
    void Mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        // SDL_Event is a union, so the coordinates must be written through the member that belongs
        // to the event type.
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        Push(e);
    }
    void Finger(Uint32 type, SDL_FingerID id, float x, float y) {  // x, y: fractions of the window
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        Push(e);
    }
    void WindowEvent(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = window->Id();
        e.window.event = event;
        Push(e);
    }
    Engine engine;
    std::unique_ptr<Window> window;
    std::shared_ptr<KeyboardInput> keyboard = std::make_shared<KeyboardInput>();
    std::shared_ptr<GamepadInput> gamepad = std::make_shared<GamepadInput>();
    Input* input = nullptr;
    std::unique_ptr<WindowEventPump> pump;
};

// Stands in for real controllers by noting each rumble call, so a test can check which controller
// was told what without any hardware.
struct FakeControllers final : RumbleOutput {
    explicit FakeControllers(int n) : count(n) {}
    int ControllerCount() override { return count; }
    void Rumble(int controller, uint16_t low, uint16_t high, uint32_t ms) override {
        calls->push_back({controller, low, high, ms});
    }
    struct Call {
        int controller;
        uint16_t low, high;
        uint32_t ms;
    };
    int count;
    std::shared_ptr<std::vector<Call>> calls = std::make_shared<std::vector<Call>>();  // read after the move
};
}  // namespace

TEST_F(Devices, KeysMoveTheAxesAndWindowKeysAskForBackQuitAndFullscreen) {
    Key(SDL_SCANCODE_W, true);
    Key(SDL_SCANCODE_RIGHT, true);
    EXPECT_FALSE(pump->Pump().quit);
    engine.Tick(1.0f / 60.0f);
    // W and RIGHT together would be (1, 1) with a length of 1.414; scaled back to length 1, each
    // axis is 1 / 1.414 = 0.7071.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.7071f, 1e-3f) << "diagonals are no faster";
    EXPECT_NEAR(Input::GetAxis("Vertical"), 0.7071f, 1e-3f);
    Key(SDL_SCANCODE_W, false);
    // RIGHT is still held, so the horizontal sum is 1 - 1 = 0, and with W released the vertical
    // axis is zero too.
    Key(SDL_SCANCODE_LEFT, true);  // cancels RIGHT
    pump->Pump();
    engine.Tick(1.0f / 60.0f);
    EXPECT_EQ(input->Axes(), glm::vec2(0.0f));

    // No Alt key press is pushed; Alt is known only from the modifier bits carried by the Return
    // event.
    Key(SDL_SCANCODE_RETURN, true, KMOD_LALT);
    EXPECT_TRUE(pump->Pump().fullscreenToggled);
    Key(SDL_SCANCODE_ESCAPE, true);
    const WindowEvents escape = pump->Pump();
    EXPECT_TRUE(escape.back) << "Escape is Back: the game decides (a pause, a question), not the loop";
    EXPECT_FALSE(escape.quit);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    EXPECT_TRUE(pump->Pump().quit);
}

TEST_F(Devices, MouseDragBecomesPointerEventsAndFocusLossReleasesEverything) {
    Mouse(SDL_MOUSEMOTION, 5, 5);  // hovering: not a pointer
    Mouse(SDL_MOUSEBUTTONDOWN, 40, 60);
    Mouse(SDL_MOUSEMOTION, 50, 90);
    // A key held along with the mouse button gives the focus loss below both a key and a pointer
    // to release.
    Key(SDL_SCANCODE_D, true);
    pump->Pump();
    engine.Tick(1.0f / 60.0f);
    const auto& events = input->PointerEvents();
    // Three mouse events went in, but the motion before the button went down leaves no pointer
    // event.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, PointerEvent::Kind::Down);
    // The mouse goes by the id -1, which keeps it apart from finger ids such as the 7 used in the
    // finger test.
    EXPECT_EQ(events[0].pointerId, -1);
    EXPECT_EQ(events[0].position, glm::vec2(40, 60)) << "window pixels from the top left";
    EXPECT_EQ(events[1].kind, PointerEvent::Kind::Move);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 1.0f);

    // Neither a button release nor a key release is pushed, so both must follow from the focus
    // loss alone. Otherwise the game would keep steering with input whose real release went to
    // another window.
    WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    const WindowEvents w = pump->Pump();
    EXPECT_TRUE(w.focusLost);
    EXPECT_FALSE(pump->HasFocus());
    engine.Tick(1.0f / 60.0f);
    ASSERT_EQ(input->PointerEvents().size(), 1u);
    EXPECT_EQ(input->PointerEvents()[0].kind, PointerEvent::Kind::Up) << "the joystick lets go";
    // The made-up release carries the last position the pointer had, not the one where it was
    // pressed.
    EXPECT_EQ(input->PointerEvents()[0].position, glm::vec2(50, 90));
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f) << "keys released";
    WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_TRUE(pump->Pump().focusGained);
}

TEST_F(Devices, FingersArriveInDrawablePixelsWithTheirIds) {
    Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f);
    // Down and up arrive in the same pump, as in a quick tap. Both must survive as separate
    // events, or the tap would be lost.
    Finger(SDL_FINGERUP, 7, 0.5f, 0.25f);
    pump->Pump();
    engine.Tick(1.0f / 60.0f);
    ASSERT_EQ(input->PointerEvents().size(), 2u);
    EXPECT_EQ(input->PointerEvents()[0].pointerId, 7);
    // The expected place is worked out from the drawable size because SDL gives fingers as
    // fractions, and a drawable can have more pixels than the window has units.
    EXPECT_EQ(input->PointerEvents()[0].position, glm::vec2(window->DrawableSize()) * glm::vec2(0.5f, 0.25f));
    EXPECT_EQ(input->PointerEvents()[1].kind, PointerEvent::Kind::Up);
}

TEST_F(Devices, AResizedSurfaceIsReadAgainAndPointersFollowIt) {
    SDL_SetWindowSize(SDL_GetWindowFromID(window->Id()), 320, 480);
    // The finger is queued behind the resize and read in the same pump, so the new size must
    // already apply to it: half of 320 by 480 is (160, 240), while the old size would give (80,
    // 120).
    Finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f);
    EXPECT_TRUE(pump->Pump().resized);
    EXPECT_EQ(window->DrawableSize(), glm::ivec2(320, 480)) << "the renderer and the canvas read this";
    engine.Tick(1.0f / 60.0f);
    ASSERT_EQ(input->PointerEvents().size(), 1u);
    EXPECT_EQ(input->PointerEvents()[0].position, glm::vec2(160, 240)) << "the new size, not the old";
    EXPECT_FALSE(pump->Pump().resized) << "nothing changed since";
}

TEST(GamepadInputTest, RadialDeadZoneRescalesAndUpIsPositive) {
    GamepadInput pad;
    pad.SetConnected(true);
    // The dead zone is a circle of radius 0.2 around the centre: (0.1, 0.1) has length 0.14 and
    // counts as rest. Beyond it the remaining 0.8 is stretched to the full range, so the output
    // starts at zero at the edge instead of jumping to 0.2. Y is negated because a raw stick gives
    // negative values when pushed away.
    const struct {
        glm::vec2 raw;
        glm::vec2 expected;
    } cases[] = {
        {{0.1f, 0.1f}, {0, 0}},  // resting slightly off centre
        {{1.0f, 0.0f}, {1, 0}},
        {{0.0f, -1.0f}, {0, 1}},    // pushed away: up
        {{0.6f, 0.0f}, {0.5f, 0}},  // (0.6 - 0.2) / 0.8
    };
    for (const auto& c : cases) {
        pad.SetRawStick(c.raw.x, c.raw.y);
        EXPECT_NEAR(pad.Axes().x, c.expected.x, 1e-5f);
        EXPECT_NEAR(pad.Axes().y, c.expected.y, 1e-5f);
    }
    // The raw stick still holds 0.6 from the last case, so disconnecting must zero the axes by
    // itself; otherwise an unplugged pad would go on steering.
    pad.SetConnected(false);
    EXPECT_EQ(pad.Axes(), glm::vec2(0.0f));
}

TEST(ControllerRumbleTest, PatternsRumbleEveryControllerAndNothingWithoutOne) {
    auto two = std::make_unique<FakeControllers>(2);
    // The log is shared and fetched before the move, since two is null afterwards and the rumble
    // owns the output.
    const auto log = two->calls;
    const auto& calls = *log;
    ControllerRumble rumble(std::move(two));
    rumble.Play(HapticPattern::LightImpact);
    rumble.Play(HapticPattern::Success);
    // Two patterns on two controllers make four calls, pattern by pattern. Calls 0 and 1 are the
    // light tap and 2 and 3 the success, so comparing 0 with 2 compares the patterns on the same
    // controller.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[1].controller, 1);
    EXPECT_LT(calls[0].ms, calls[2].ms) << "success lasts longer than a light tap";
    EXPECT_LT(calls[0].high, calls[2].high);

    auto none = std::make_unique<FakeControllers>(0);
    const auto noCalls = none->calls;
    ControllerRumble silent(std::move(none));
    silent.Play(HapticPattern::Success);
    EXPECT_TRUE(noCalls->empty());
    // The SDL output with no controller subsystem started: plays without effect or crash.
    ControllerRumble sdl(std::make_unique<SdlRumbleOutput>());
    sdl.Play(HapticPattern::LightImpact);
    // A null output is allowed, and playing on it must simply do nothing.
    ControllerRumble unplugged(nullptr);
    unplugged.Play(HapticPattern::Success);
}

namespace {
// The component is created inside the scene's build function, out of the test's reach, so it
// reports through statics. These outlive each engine, and a test that reads them must reset them
// before it runs the loop.
struct FrameCounter final : Component {
    void Update() override { ++frames; }
    void OnApplicationQuit() override { quitSeen = true; }
    static inline int frames = 0;
    static inline bool quitSeen = false;
};
}  // namespace

TEST(WindowLoopTest, RunsFramesAndEndsWithTheQuitStep) {
    Engine engine;
    engine.AddSceneToBuild(0, "Game",
                           [](Scene& s) { s.CreateObject("Counter").AddComponent<FrameCounter>(); });
    FrameCounter::frames = 0;
    auto window = OffscreenWindow(90, 160);
    ASSERT_NE(window, nullptr);
    engine.GetTime().targetFrameRate = 0;  // no sleeping in tests
    WindowLoopOptions three;
    three.maxFrames = 3;
    RunWindowLoop(engine, *window, three);
    EXPECT_EQ(FrameCounter::frames, 3) << "scene 0 was loaded and ticked";
    EXPECT_TRUE(FrameCounter::quitSeen);
    EXPECT_TRUE(engine.HasQuit());
    EXPECT_TRUE(engine.renderingEnabled);
    // The test adds neither system itself, so both must have been supplied by RunWindowLoop.
    ASSERT_NE(engine.GetSystem<Input>(), nullptr) << "the window's input goes somewhere";
    EXPECT_NE(engine.GetSystem<Haptics>(), nullptr);
}

// Escape and the window's close are the game's to answer first: handled, the loop plays on;
// declined (or with no handler), the loop ends before the next frame.
TEST(WindowLoopTest, EscapeAndCloseGoToTheGameFirst) {
    struct Case {
        bool handled;
        int frames;
    };
    // A handled close leaves only maxFrames to end the loop, hence 3 frames; a declined one ends
    // it before the first Update, hence 0.
    for (const Case c : {Case{true, 3}, Case{false, 0}}) {
        Engine engine;
        engine.AddSceneToBuild(0, "Game",
                               [](Scene& s) { s.CreateObject("Counter").AddComponent<FrameCounter>(); });
        FrameCounter::frames = 0;
        auto window = OffscreenWindow(90, 160);
        ASSERT_NE(window, nullptr);
        engine.GetTime().targetFrameRate = 0;
        SDL_Event escape{};
        escape.type = SDL_KEYDOWN;
        escape.key.windowID = window->Id();
        escape.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
        SDL_Event close{};
        close.type = SDL_QUIT;
        // Escape is queued ahead of the close and both wait before the loop starts, so the checks
        // below show that the close is answered first whatever the queue order.
        ASSERT_EQ(SDL_PushEvent(&escape), 1);
        ASSERT_EQ(SDL_PushEvent(&close), 1);
        int backs = 0, closes = 0;
        WindowLoopOptions o;
        o.maxFrames = 3;
        // The comma expression counts the call and then returns the case's answer.
        o.onBack = [&] { return ++backs, c.handled; };
        o.onQuitRequest = [&] { return ++closes, c.handled; };
        RunWindowLoop(engine, *window, o);
        EXPECT_EQ(FrameCounter::frames, c.frames) << "handled: " << c.handled;
        EXPECT_EQ(closes, 1);
        EXPECT_EQ(backs, c.handled ? 1 : 0) << "a declined close ends the loop before Escape is asked";
        EXPECT_TRUE(engine.HasQuit());
    }
}

// A focus loss is the game's to hear once, whatever else the window says meanwhile, and again after
// the focus came back and went once more.
TEST(WindowLoopTest, EachFocusLossIsToldToTheGameOnce) {
    Engine engine;
    engine.AddSceneToBuild(0, "Game", [](Scene& s) { s.CreateObject("Counter").AddComponent<FrameCounter>(); });
    auto window = OffscreenWindow(90, 160);
    ASSERT_NE(window, nullptr);
    engine.GetTime().targetFrameRate = 0;
    const auto push = [&](Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = window->Id();
        e.window.event = what;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    };
    int told = 0, frames = 0;
    WindowLoopOptions o;
    // The last push happens in frame 3, so a limit of 4 leaves a further frame in which it can be
    // heard.
    o.maxFrames = 4;
    o.onFocusLost = [&] { ++told; };
    o.beforeFrame = [&] {
        ++frames;
        if (frames == 1) {  // away, minimised, back: one loss
            // Loss and return are queued together, so by the time they have been read the focus is
            // back. The loss must still be told, which looking only at the final focus state would
            // miss.
            push(SDL_WINDOWEVENT_FOCUS_LOST);
            push(SDL_WINDOWEVENT_MINIMIZED);
            push(SDL_WINDOWEVENT_FOCUS_GAINED);
        } else if (frames == 3) {  // and away again
            push(SDL_WINDOWEVENT_FOCUS_LOST);
            push(SDL_WINDOWEVENT_FOCUS_GAINED);
        }
    };
    RunWindowLoop(engine, *window, o);
    EXPECT_EQ(frames, 4);
    EXPECT_EQ(told, 2) << "the loss, and the loss after the focus came back; a minimise meanwhile is the same loss";
}

// SIGTERM (a logout, a shutdown) or Ctrl+C ends the loop in order, even when the game would keep
// the window open to ask about a close: the quit step still runs.
TEST(WindowLoopTest, TerminationSignalsEndTheLoopWithoutAsking) {
    // Without these handlers the default action of either signal would end the whole test program.
    InstallTerminationSignalHandlers();
    for (const int signal : {SIGTERM, SIGINT}) {
        Engine engine;
        engine.AddSceneToBuild(0, "Game",
                               [](Scene& s) { s.CreateObject("Counter").AddComponent<FrameCounter>(); });
        FrameCounter::frames = 0;
        FrameCounter::quitSeen = false;
        auto window = OffscreenWindow(90, 160);
        ASSERT_NE(window, nullptr);
        engine.GetTime().targetFrameRate = 0;
        int asked = 0;
        WindowLoopOptions o;
        // The limit lies far above the expected 3 frames, so reaching exactly 3 shows that the
        // signal ended the loop.
        o.maxFrames = 1000;
        // This handler would keep the window open if asked, so an ordinary close request could not
        // end the loop here.
        o.onQuitRequest = [&] { return ++asked, true; };
        o.beforeFrame = [&] {
            // Two updates have run when this is true, so the signal comes just before the third
            // frame. That frame is still finished, which makes the count 3.
            if (FrameCounter::frames == 2)
                std::raise(signal);
        };
        RunWindowLoop(engine, *window, o);
        // The request is kept outside the engine and the loop. Left standing, it would carry over
        // from the SIGTERM round into the SIGINT round and into later loops.
        ClearTerminationRequest();
        EXPECT_EQ(FrameCounter::frames, 3) << "signal " << signal << " ends the loop before the next frame";
        EXPECT_EQ(asked, 0);
        EXPECT_TRUE(FrameCounter::quitSeen);
    }
}

TEST(WindowTest, WithoutADisplayItSaysSoAndPointsAtHeadless) {
    // As in CI: SDL's offscreen driver is all there is, so no display for a window.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SurfaceOptions o;
    // A real window is asked for while SDL has only its offscreen driver, so creation must fail
    // with a message instead of returning a window nobody can see.
    o.mode = SurfaceOptions::Mode::Window;
    std::string error;
    EXPECT_EQ(Window::Create(o, error), nullptr);
    // Only the key phrases are looked for, which leaves the rest of the message free to change.
    EXPECT_NE(error.find("no display"), std::string::npos) << error;
    EXPECT_NE(error.find("--headless"), std::string::npos) << error;
}
