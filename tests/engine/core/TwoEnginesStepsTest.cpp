// Steps of an engine's objects run with that engine current, also between frames while another
// engine is current: what Awake, OnEnable and Start read from Time and Random is their own engine's.
#include <gtest/gtest.h>

#include "engine/core/Core.h"

namespace {
struct Reader final : Component {
    void Awake() override { awakeFrame = Time::FrameCount(); }
    void OnEnable() override { enableDraw = Random::Value(); }
    void Start() override { startFrame = Time::FrameCount(); }
    uint64_t awakeFrame = 0, startFrame = 0;
    float enableDraw = -1.0f;
};
}  // namespace

TEST(TwoEnginesStepsTest, StepsBetweenFramesReadTheirOwnEngine) {
    Engine a;
    a.CreateEmptyScene();
    a.GetRandom().Seed(7);
    for (int i = 0; i < 3; ++i)
        a.Tick(1.0f / 60.0f);
    Engine b;  // made last: current between frames
    b.CreateEmptyScene();
    b.GetRandom().Seed(7);
    ASSERT_EQ(Engine::Current(), &b);

    Random expected(7);  // A's generator as it stands: A's empty frames drew nothing
    GameObject& go = a.CreateObject("Reader");
    auto* r = go.AddComponent<Reader>();
    EXPECT_EQ(r->awakeFrame, 3u) << "A's frame count, not B's 0";
    EXPECT_EQ(r->enableDraw, expected.NextValue()) << "drawn from A's generator";
    EXPECT_EQ(b.GetRandom().NextValue(), Random(7).NextValue()) << "B's generator untouched";

    go.SetActive(false);
    b.Tick(1.0f / 60.0f);
    go.SetActive(true);  // B ticked meanwhile and is current again
    EXPECT_EQ(r->enableDraw, expected.NextValue());
    a.Tick(1.0f / 60.0f);
    EXPECT_EQ(r->startFrame, 4u);
    EXPECT_EQ(Engine::Current(), &b) << "given back after every step";
}
