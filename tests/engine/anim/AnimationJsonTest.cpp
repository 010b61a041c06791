// Loading clips and controllers from content JSON: a file clip shared by two controllers, and the
// errors a level designer gets for broken files.
#include <gtest/gtest.h>

#include "engine/anim/AnimTypes.h"
#include "engine/anim/AnimationJson.h"
#include "engine/anim/MemoryAssetContext.h"

namespace {

// Two controllers with the same text name one clip file. Each controller is loaded under its own
// path, while the clip behind them must be the same object, not an equal copy.
TEST(AnimationJson, ControllerLoadsFileClipsOnceAndConvertsEuler) {
    RegisterAnimTypes();
    MemoryAssetContext context;
    // The key has to be the path written in the controller's "clips", as that is how the context
    // finds the file.
    context.files["animations/wave.anim.json"] = R"({"length": 0.5, "loop": true, "curves": [
        {"path": "Arm", "property": "rotation", "keys": [[0, [0, 90, 0]], [0.5, [0, 0, 0]]]}]})";
    const char* controller = R"({"clips": {"Wave": "animations/wave.anim.json"},
        "layers": [{"states": [{"name": "Wave", "clip": "Wave"}]}]})";
    context.files["a.controller.json"] = controller;
    context.files["b.controller.json"] = controller;
    // The cast gives null both when the load failed and when the result is of another type. The
    // ASSERT below catches either before the pointer is used.
    auto a = std::dynamic_pointer_cast<AnimatorController>(
        context.LoadAsset(typeid(AnimatorController), "a.controller.json", "/controller"));
    auto b = std::dynamic_pointer_cast<AnimatorController>(
        context.LoadAsset(typeid(AnimatorController), "b.controller.json", "/controller"));
    ASSERT_TRUE(a && b) << context.AllErrors();
    EXPECT_EQ(a->path, "a.controller.json");
    const auto& clip = a->layers[0].states[0].clip;
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip, b->layers[0].states[0].clip);  // shared, loaded once
    // The controllers call this clip "Wave"; the lower-case name shows that the file decides, not
    // that key.
    EXPECT_EQ(clip->name, "wave");                 // from the file name
    EXPECT_TRUE(clip->loop);
    const glm::vec4 q = clip->curves[0].keys[0].value;  // 90° yaw as a quaternion (x, y, z, w)
    // A turn of 90 degrees is stored by its half angle: sin 45 and cos 45 are both sqrt(0.5),
    // about 0.7071.
    EXPECT_NEAR(q.y, std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(q.w, std::sqrt(0.5f), 1e-5f);
}

struct BrokenCase {
    // Becomes the end of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* label;
    // Wrong in content only: the text must still be valid JSON, as parse() throws on bad syntax
    // before the loader sees it.
    const char* json;
    const char* expected;  // a fragment of the error
};

class AnimationJsonErrors : public ::testing::TestWithParam<BrokenCase> {};

// Calls ParseController directly, so context.file is set by hand for the messages to name. Each
// case must return null and leave an error that holds the fragment at any position.
TEST_P(AnimationJsonErrors, NameThePlaceAndLoadNothing) {
    MemoryAssetContext context;
    context.file = "animations/broken.controller.json";
    const auto controller = AnimationJson::ParseController(nlohmann::json::parse(GetParam().json), context);
    EXPECT_FALSE(controller);
    EXPECT_NE(context.AllErrors().find(GetParam().expected), std::string::npos) << context.AllErrors();
}

// Only the "layers" member, without the braces around it, so that other members can be put in
// front. A state without a clip is allowed.
constexpr const char* kOk = R"("layers": [{"states": [{"name": "A"}]}])";

// Places in the messages count from 0: keys/1/0 is the time of the second key, 0.2 after 0.5, and
// keys/0/1 the value of the first, two numbers where a position takes three. The rest of a
// document is kept valid so that the intended error is the one found: "transition_target" has an
// exitTime, which stands in for conditions, while "no_condition" has neither. Fragments that begin
// with /conditions match the end of a longer place.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnimationJsonErrors,
    ::testing::Values(
        BrokenCase{"no_layers", R"({})", "animations/broken.controller.json: missing \"layers\""},
        BrokenCase{
            "clip_length",
            R"({"clips": {"C": {"curves": []}}, "layers": [{"states": [{"name": "A", "clip": "C"}]}]})",
            "/clips/C: missing \"length\""},
        BrokenCase{"property",
                   R"({"clips": {"C": {"length": 1, "curves": [{"property": "colour", "keys": [[0, 1]]}]}}, )"
                   R"("layers": [{"states": [{"name": "A", "clip": "C"}]}]})",
                   "/clips/C/curves/0/property: expected position, rotation"},
        BrokenCase{
            "key_width",
            R"({"clips": {"C": {"length": 1, "curves": [{"property": "position", "keys": [[0, [1, 2]]]}]}}, )"
            R"("layers": [{"states": [{"name": "A", "clip": "C"}]}]})",
            "/clips/C/curves/0/keys/0/1: expected an array of 3 numbers"},
        BrokenCase{
            "key_order",
            R"({"clips": {"C": {"length": 1, "curves": [{"property": "alpha", "keys": [[0.5, 1], [0.2, 0]]}]}}, )"
            R"("layers": [{"states": [{"name": "A", "clip": "C"}]}]})",
            "/clips/C/curves/0/keys/1/0: key times must increase"},
        BrokenCase{
            "key_past_end",
            R"({"clips": {"C": {"length": 1, "curves": [{"property": "alpha", "keys": [[1.5, 1]]}]}}, )"
            R"("layers": [{"states": [{"name": "A", "clip": "C"}]}]})",
            "/clips/C/curves/0/keys/0/0: key time outside"},
        BrokenCase{"missing_clip", R"({"layers": [{"states": [{"name": "A", "clip": "Nope"}]}]})",
                   "/layers/0/states/0/clip: no clip \"Nope\""},
        BrokenCase{"duplicate_state", R"({"layers": [{"states": [{"name": "A"}, {"name": "A"}]}]})",
                   "/layers/0/states/1/name: duplicate state"},
        BrokenCase{
            "transition_target",
            R"({"layers": [{"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B", "exitTime": 1}]}]})",
            "/layers/0/transitions/0/to: no state \"B\""},
        BrokenCase{
            "no_condition",
            R"({"layers": [{"states": [{"name": "A"}, {"name": "B"}], "transitions": [{"from": "A", "to": "B"}]}]})",
            "/layers/0/transitions/0: a transition needs conditions"},
        BrokenCase{
            "bool_compared",
            R"({"parameters": [{"name": "Run", "type": "bool"}], "layers": [{"states": [{"name": "A"}, {"name": "B"}], )"
            R"("transitions": [{"from": "A", "to": "B", "conditions": [{"parameter": "Run", "greater": 0}]}]}]})",
            "/conditions/0: a bool parameter is tested with \"is\""},
        BrokenCase{
            "unknown_parameter",
            R"({"layers": [{"states": [{"name": "A"}, {"name": "B"}], )"
            R"("transitions": [{"from": "A", "to": "B", "conditions": [{"parameter": "Run", "is": true}]}]}]})",
            "/conditions/0/parameter: no parameter \"Run\""},
        BrokenCase{
            "speed_parameter",
            R"({"parameters": [{"name": "Run", "type": "bool"}], "layers": [{"states": [{"name": "A", "speedParameter": "Run"}]}]})",
            "/layers/0/states/0/speedParameter: no float parameter"},
        BrokenCase{"param_type",
                   R"({"parameters": [{"name": "X", "type": "int"}], )"
                   R"("layers": [{"states": [{"name": "A"}]}]})",
                   "/parameters/0/type: expected one of: bool, float"},
        BrokenCase{"blending", R"({"layers": [{"blending": "additive", "states": [{"name": "A"}]}]})",
                   "/layers/0/blending: only \"override\""},
        BrokenCase{"unknown_key",
                   R"({"layer": [], )"
                   "\"layers\": [{\"states\": [{\"name\": \"A\"}]}]}",
                   ": /layer: unknown key"},
        BrokenCase{"default_state", R"({"layers": [{"defaultState": "B", "states": [{"name": "A"}]}]})",
                   "/layers/0/defaultState: no state \"B\""}),
    [](const auto& info) { return std::string(info.param.label); });

// No state uses the clip "Run", yet its missing file is enough to fail the load, so a wrong path
// shows at once and not when a state needs the clip.
TEST(AnimationJson, MissingClipFileIsReported) {
    RegisterAnimTypes();
    MemoryAssetContext context;
    context.files["c.controller.json"] =
        R"({"clips": {"Run": "animations/run.anim.json"}, )" + std::string(kOk) + "}";
    EXPECT_FALSE(context.LoadAsset(typeid(AnimatorController), "c.controller.json", "/controller"));
    // The message gives the file that holds the bad reference and the place inside it, as well as
    // the path that was not found.
    EXPECT_NE(context.AllErrors().find("c.controller.json: /clips/Run: no file \"animations/run.anim.json\""),
              std::string::npos)
        << context.AllErrors();
}

}  // namespace
