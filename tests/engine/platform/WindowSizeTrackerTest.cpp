// The window's size under the sequences SDL reports around fullscreen requests on X11: SDL's copy
// jumps to the display's size at the request, the window itself changes only if the window manager
// grants it, and SDL never reads it back when the manager refuses or does not restore.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/platform/WindowSizeTracker.h"

namespace {
using Fix = WindowSizeTracker::Fix;
// The two sizes differ on both axes, so an expected value shows which one the tracker took.
const glm::ivec2 window{540, 960};
const glm::ivec2 display{720, 1280};

// Passes one size as both SDL's points and its pixels, a density of 1, so the expected pixels
// equal the native size whenever there is one. Rows that need another density spell the report
// out.
WindowSizeReport Report(glm::ivec2 sdl, bool fullscreen, std::optional<glm::ivec2> native) {
    return {sdl, sdl, fullscreen, native};
}

// Filled by position from the brace lists below, so the member order matters; the trailing
// defaults let a row with nothing to put right stop after its pixels.
struct Step {
    double now;
    std::optional<double> requestedAt;  // a fullscreen change asked for just before this reading
    WindowSizeReport report;
    glm::ivec2 pixels;
    Fix fix = Fix::None;
    // True while SDL and the native size disagree and the grace still runs; a request alone does
    // not set it, as the reading at 20.0 shows.
    bool settling = false;
};

struct Scenario {
    std::string name;
    std::vector<Step> steps;
};

// Comparing texts makes a failed check print sizes such as 540x960.
std::string Text(glm::ivec2 v) {
    return std::to_string(v.x) + "x" + std::to_string(v.y);
}
}  // namespace

// The grace lasts 1.0 from the request: asked at 10.0, the reading at 10.9 still waits and the one
// at 11.0 gets the fix. With no request it runs from the first mismatched reading, 0.0 to 1.0. A
// request at 10.8 moves the end from 11.0 to 11.8, so 11.5 still waits.
TEST(WindowSizeTracker, FollowsTheRealWindowAndPutsSdlRightOnceTheManagerHasHadItsChance) {
    const std::vector<Scenario> scenarios = {
        {"refused fullscreen: drawn at the window's size, then fullscreen is left",
         {{0.0, {}, Report(window, false, window), window},
          {10.0, 10.0, Report(display, true, window), window, Fix::None, true},
          {10.9, {}, Report(display, true, window), window, Fix::None, true},
          {11.0, {}, Report(display, true, window), window, Fix::LeaveFullscreen, false},
          {11.0, {}, Report(window, false, window), window}}},
        {"granted fullscreen: the window's answer ends the wait",
         {{0.0, {}, Report(window, false, window), window},
          {10.0, 10.0, Report(display, true, window), window, Fix::None, true},
          {10.1, {}, Report(display, true, display), display},
          {15.0, {}, Report(display, true, display), display}}},
        {"restored by the manager: SDL's copy and the window shrink together",
         {{0.0, {}, Report(display, true, display), display},
          {20.0, 20.0, Report(display, false, display), display},
          {20.1, {}, Report(window, false, window), window}}},
        {"left fullscreen but SDL kept the display's size: SDL is given the window's",
         {{0.0, {}, Report(display, false, window), window, Fix::None, true},
          {1.0, {}, Report(display, false, window), window, Fix::ResyncSize, false}}},
        {"a second F11 before the manager answered the first gets a grace of its own",
         {{10.0, 10.0, Report(display, true, window), window, Fix::None, true},
          {10.8, 10.8, Report(display, false, window), window, Fix::None, true},
          {11.5, {}, Report(display, false, window), window, Fix::None, true},
          {11.8, {}, Report(display, false, window), window, Fix::ResyncSize, false}}},
        {"resized by hand",
         {{0.0, {}, Report({400, 900}, false, glm::ivec2(400, 900)), {400, 900}},
          {1.0, {}, Report({700, 600}, false, glm::ivec2(700, 600)), {700, 600}}}},
        {"high density: the window's size at SDL's pixels per point",
         {{0.0, {}, {{540, 960}, {1080, 1920}, true, glm::ivec2(400, 900)}, {800, 1800}, Fix::None, true}}},
        {"no windowing system to ask (offscreen, Wayland, phones): SDL's word stands",
         {{0.0, {}, Report(display, true, std::nullopt), display},
          {5.0, {}, Report(display, true, std::nullopt), display}}},
    };
    for (const Scenario& scenario : scenarios) {
        // The tracker carries its wait from one reading to the next, so each scenario needs a new
        // one and its steps must run in order.
        WindowSizeTracker tracker;
        for (size_t i = 0; i < scenario.steps.size(); ++i) {
            const Step& step = scenario.steps[i];
            SCOPED_TRACE(scenario.name + ", reading " + std::to_string(i));
            // Tests for presence, not value, so a request at 0.0 would count; it must reach the
            // tracker before the reading it affects.
            if (step.requestedAt)
                tracker.Requested(*step.requestedAt);
            // Observe comes first because the two checks after it look at the state this reading
            // leaves.
            EXPECT_EQ(tracker.Observe(step.report, step.now), step.fix);
            EXPECT_EQ(Text(tracker.Pixels()), Text(step.pixels));
            EXPECT_EQ(tracker.Settling(), step.settling);
        }
    }
}

TEST(WindowSizeTracker, PointsAreTheWindowsScreenCoordinates) {
    WindowSizeTracker tracker;
    tracker.Observe({{540, 960}, {1080, 1920}, false, glm::ivec2(540, 960)}, 0.0);
    EXPECT_EQ(Text(tracker.Points()), "540x960");
    EXPECT_EQ(Text(tracker.Pixels()), "1080x1920");
    // SDL now claims the display's size while the window stays as it was. Taking SDL's 720 points
    // against the window's 1080 pixels would scale pointers by 1.5 instead of 2.
    tracker.Observe({{720, 1280}, {1440, 2560}, true, glm::ivec2(540, 960)}, 1.0);
    EXPECT_EQ(Text(tracker.Points()), "540x960") << "pointers are scaled by pixels over points";
}
