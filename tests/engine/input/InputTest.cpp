// The virtual axes and the scripted input timeline.
#include <gtest/gtest.h>

#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"

namespace {

// Checks how input sources become axis values and how a JSON timeline is replayed as one such
// source. A test adds an Input system to an Engine, hands it sources, ticks the engine and reads
// the result through the static GetAxis, so the order is add, tick, read. The parser is tested
// without an engine: it either returns a timeline or fills in an error text.
struct Fixed final : InputSource {
    glm::vec2 value;
    explicit Fixed(glm::vec2 v) : value(v) {}
    glm::vec2 Axes() const override { return value; }
};

TEST(Input, TheStrongestSourceWinsAndNoInputReadsZero) {
    Engine engine;
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    auto& input = engine.AddSystem(std::make_unique<Input>());
    input.AddSource(std::make_shared<Fixed>(glm::vec2(0.2f, 0.0f)));
    input.AddSource(std::make_shared<Fixed>(glm::vec2(0.0f, -0.9f)));
    input.AddSource(std::make_shared<Fixed>(glm::vec2(3.0f, 0.0f)));  // clamped to 1
    engine.Tick(1 / 60.f);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 1.0f);
    // The third source wins as a whole: its vertical 0 is read although the second source gives
    // -0.9, so the axes are not picked one by one from different sources.
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f);
    EXPECT_EQ(Input::GetAxis("Jump"), 0.0f);
}

TEST(ScriptedInput, EventsApplyInTheFirstFrameStartingAtOrAfterTheirTime) {
    std::string error;
    // The events stand out of time order (1.0, 0.0, 0.5) and must still take effect by their
    // times.
    auto timeline = ScriptedInput::Parse(
        R"({"events": [{"t": 1.0, "axes": [0, 0]}, {"t": 0.0, "axes": [1, -0.5]}, {"t": 0.5, "press": "ContinueButton"}]})",
        "walk.json", error);
    ASSERT_TRUE(timeline) << error;
    Engine engine;
    auto& input = engine.AddSystem(std::make_unique<Input>());
    input.AddSource(std::make_shared<ScriptedInput>(*timeline));
    std::vector<float> horizontal;
    int pressFrame = 0;
    // Frame f starts at (f - 1) / 60 s and its value lands in horizontal[f - 1]; 62 frames reach
    // just past the event at 1 s.
    for (int f = 1; f <= 62; ++f) {
        engine.Tick(1 / 60.f);
        horizontal.push_back(Input::GetAxis("Horizontal"));
        if (!input.ButtonPresses().empty()) {
            EXPECT_EQ(input.ButtonPresses().front(), "ContinueButton");
            // A later frame that still saw the press would overwrite this, so ending at 31 also
            // proves that the press did not linger.
            pressFrame = f;
        }
    }
    EXPECT_EQ(horizontal[0], 1.0f) << "t = 0 applies in the first frame";
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f);
    EXPECT_EQ(horizontal[59], 1.0f) << "frame 60 starts at 59/60 s";
    EXPECT_EQ(horizontal[60], 0.0f) << "frame 61 starts at 1 s";
    EXPECT_EQ(pressFrame, 31) << "a press is seen in one frame only, the one starting at 0.5 s";
}

TEST(ScriptedInput, BadTimelinesNameTheFileAndThePlace) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"{", "walk.json: not valid JSON"},
        {R"({"steps": []})", "walk.json: /events: expected an array"},
        {R"({"events": [{"axes": [1, 0]}]})", "walk.json: /events/0/t: expected a time"},
        {R"({"events": [{"t": -1, "axes": [1, 0]}]})", "walk.json: /events/0/t"},
        {R"({"events": [{"t": 0, "axes": [1, 0]}, {"t": 1, "axes": [2, 0]}]})",
         "walk.json: /events/1/axes: expected values in -1"},
        {R"({"events": [{"t": 0, "axes": [1]}]})",
         "walk.json: /events/0/axes: expected [horizontal, vertical]"},
        {R"({"events": [{"t": 0, "press": 3}]})", "walk.json: /events/0/press"},
        {R"({"events": [{"t": 0}]})", "walk.json: /events/0: expected axes or press"},
        {R"({"events": [{"t": 0, "axis": [1, 0]}]})", "walk.json: /events/0/axis: unknown key"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ScriptedInput::Parse(c.text, "walk.json", error)) << c.text;
        // The expected text may stand anywhere in the message, so a case can give just the file
        // and the place.
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(ScriptedInput::Load("/nonexistent/walk.json", error));
    EXPECT_NE(error.find("/nonexistent/walk.json: cannot be read"), std::string::npos);
}

}  // namespace
