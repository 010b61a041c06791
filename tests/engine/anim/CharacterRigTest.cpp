// The shared character rig from content: the template loads with its controllers and clips, the
// animator poses it (run, side-run both ways, throw over the run, dance), and three poses are drawn
// offscreen to PNG (BOOM_RENDER_OUT, else /tmp) and checked for what a person would see.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/anim/AnimTypes.h"
#include "engine/anim/Animator.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Core.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTypes.h"

namespace {

// Loads the character rig and its controllers from the content directory through ContentLibrary,
// then checks what the animator makes of them. The directory is found through BOOM_SOURCE_DIR, or
// relative to the working directory when that is not set. The pose tests spawn a copy of the rig,
// set parameters or play states, and advance in ticks of 1/60 s before reading node positions or
// pixels. Checks compare positions and colours with wide margins, so small changes to the clips do
// not break them.
std::filesystem::path ContentRootDir() {
    const char* src = std::getenv("BOOM_SOURCE_DIR");
    return std::filesystem::path(src ? src : ".") / "content";
}

std::string Errors(const std::vector<ContentError>& errors) {
    std::string s;
    for (const auto& e : errors)
        s += e.ToString() + "\n";
    return s;
}

class CharacterRig : public ::testing::Test {
protected:
    // The types are registered before anything is loaded, because the prefab and the controllers
    // are built from them.
    void SetUp() override {
        RegisterRenderTypes();
        RegisterAnimTypes();
        library = std::make_unique<ContentLibrary>(ContentRootDir());
    }
    // Places a copy of the library's template in the engine, leaving the template itself
    // unchanged. Fatal gtest assertions need a function returning void, so a missing template is
    // recorded with EXPECT and then thrown, which ends the test before the null pointer is used.
    GameObject& Spawn(const glm::vec3& at = glm::vec3(0.0f)) {
        std::vector<ContentError> errors;
        GameObject* rig = library->LoadTemplate("prefabs/CharacterRig.prefab.json", errors);
        EXPECT_NE(rig, nullptr) << Errors(errors);
        if (!rig)
            throw std::runtime_error("rig template did not load");
        GameObject& copy = engine.Instantiate(*rig);
        copy.transform().SetPosition(at);
        return copy;
    }
    // World position of a node given by its slash-separated path below the rig. The path must
    // exist, since the result of Find is used directly.
    static glm::vec3 WorldOf(GameObject& rig, const char* path) {
        return rig.transform().Find(path)->Position();
    }

    Engine engine;
    std::unique_ptr<ContentLibrary> library;
};

TEST_F(CharacterRig, ControllersLoadWithTheVocabularyTheGameUses) {
    std::vector<ContentError> errors;
    // The cast gives null both when loading fails and when the asset is of another type; the
    // ASSERT below covers both and prints the collected errors.
    auto player = std::dynamic_pointer_cast<AnimatorController>(
        library->LoadAsset(typeid(AnimatorController), "animations/player.controller.json", errors));
    auto enemy = std::dynamic_pointer_cast<AnimatorController>(
        library->LoadAsset(typeid(AnimatorController), "animations/enemy.controller.json", errors));
    ASSERT_TRUE(player && enemy) << Errors(errors);
    for (const char* p : {"Run", "SideRun", "SideRunMultiplier", "HoldSaber", "Attack"}) {
        // FindParameter and FindState return an index, so 0 is a valid hit and a negative value
        // means not found.
        EXPECT_GE(player->FindParameter(p), 0) << p;
    }
    // Fatal, because layers[1] is indexed from here on.
    ASSERT_EQ(player->layers.size(), 2u);
    EXPECT_GE(player->layers[1].FindState("Throw"), 0);
    EXPECT_GE(player->layers[0].FindState("Dance"), 0);
    EXPECT_GE(player->layers[1].FindState("Dance"), 0);
    // Every clip layer 0 plays has a state of that name on layer 1 (the catch plays it there).
    for (const AnimatorState& s : player->layers[0].states) {
        ASSERT_TRUE(s.clip);
        // Looks up the clip's name rather than the state's, as the catch takes the name from the
        // clip info of layer 0.
        EXPECT_GE(player->layers[1].FindState(s.clip->name), 0) << s.clip->name;
    }
    for (const char* s : {"Idle", "Run", "IdleFire"})
        EXPECT_GE(enemy->layers[0].FindState(s), 0) << s;
}

TEST_F(CharacterRig, PosesFollowParametersAndPlays) {
    engine.CreateEmptyScene();
    GameObject& rig = Spawn();
    auto* animator = rig.GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    // One tick first, so that the rest height is taken from the idle pose and not from the unposed
    // prefab.
    engine.Tick(1.0f / 60.0f);
    const glm::vec3 handRest = WorldOf(rig, "Hips/Torso/ArmR/HandR");

    animator->SetBool("Run", true);
    for (int i = 0; i < 20; ++i)
        engine.Tick(1.0f / 60.0f);  // fade in, then a quarter stride
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Run"));
    // Either leg may be in front at this moment, so only the size of the gap is checked.
    const float stride = WorldOf(rig, "Hips/LegL/LegLMesh").z - WorldOf(rig, "Hips/LegR/LegRMesh").z;
    EXPECT_GT(std::fabs(stride), 0.2f);  // the legs are apart

    // Side-run plays its clip backwards when the multiplier is negative.
    animator->SetBool("SideRun", true);
    animator->SetFloat("SideRunMultiplier", -1.0f);
    // 12 ticks are 0.2 s, within which the change to SideRun must be complete for it to be the
    // current state.
    for (int i = 0; i < 12; ++i)
        engine.Tick(1.0f / 60.0f);
    const AnimatorStateInfo side = animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(side.IsName("SideRun"));
    EXPECT_LT(side.speed, 0.0f);

    // The throw runs on the upper body over the legs, then lets the arms go.
    animator->Play("Throw", 1, 0.0f);
    // 8 ticks, about 0.13 s, catch the throw while the arm is still up.
    for (int i = 0; i < 8; ++i)
        engine.Tick(1.0f / 60.0f);
    EXPECT_GT(WorldOf(rig, "Hips/Torso/ArmR/HandR").y, handRest.y + 0.5f);  // arm raised
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("SideRun"));
    animator->SetBool("HoldSaber", false);
    // 40 ticks, about 0.67 s, give layer 1 time to leave the throw and reach Free.
    for (int i = 0; i < 40; ++i)
        engine.Tick(1.0f / 60.0f);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(1).IsName("Free"));

    // The catch: layer 1 takes the state named like layer 0's clip.
    const auto clips = animator->GetCurrentAnimatorClipInfo(0);
    ASSERT_EQ(clips.size(), 1u);
    animator->SetBool("HoldSaber", true);
    // Starting at layer 0's normalised time puts both layers at the same phase, so arms and legs
    // move in step.
    animator->Play(clips[0].clipName, 1, animator->GetCurrentAnimatorStateInfo(0).normalizedTime);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(1).IsName("SideRun"));

    animator->Play("Dance", 0, 0.0f);
    // Layer 1 is still in SideRun from the catch and would go on overriding the part of the body
    // it covers, so the dance has to be played there too.
    animator->Play("Dance", 1, 0.0f);
    engine.Tick(1.0f / 60.0f);
    // This is the origin of the Head node, not the top of its mesh.
    const float headTop = WorldOf(rig, "Hips/Torso/Head").y;
    EXPECT_GT(WorldOf(rig, "Hips/Torso/ArmL/HandL").y, headTop);  // hands in the air
    EXPECT_GT(WorldOf(rig, "Hips/Torso/ArmR/HandR").y, headTop);
}

TEST_F(CharacterRig, ThreePosesDrawnOffscreen) {
    RenderOptions o;
    o.width = 360;
    o.height = 480;
    o.shadowMapSize = 1024;
    std::string error;
    auto rs = RenderSystem::Create(o, error);
    // A machine without offscreen GL skips the test and does not fail it.
    if (!rs)
        GTEST_SKIP() << "no offscreen GL: " << error;
    RenderSystem& renderer = engine.AddSystem(std::move(rs));
    engine.renderingEnabled = true;
    engine.CreateEmptyScene();
    GameObject& cam = engine.CreateObject("Camera");
    cam.transform().SetPosition({2.6f, 1.5f, 2.8f});
    cam.transform().LookAt(glm::vec3(0.0f, 0.95f, 0.0f));
    cam.AddComponent<Camera>()->fieldOfView = 45.0f;
    engine.CreateObject("Sun").transform().SetEulerAngles({50.0f, -150.0f, 0.0f});
    engine.ActiveScene()->Find("Sun")->AddComponent<Light>();
    GameObject& rig = Spawn();
    auto* animator = rig.GetComponent<Animator>();
    const char* out = std::getenv("BOOM_RENDER_OUT");
    const std::string dir = out ? out : "/tmp";

    // The setter is a plain function pointer, so the lambdas in the table cannot capture anything.
    struct Pose {
        const char* name;
        void (*set)(Animator&);
        float seconds;
    };
    // The poses run in this order on one rig, and parameters carry over: Run is still true when
    // the dance starts.
    const Pose poses[] = {
        {"idle", [](Animator&) {}, 0.5f},
        {"run", [](Animator& a) { a.SetBool("Run", true); }, 0.9f},
        {"dance",
         [](Animator& a) {
             a.Play("Dance", 0, 0.0f);
             a.Play("Dance", 1, 0.0f);
         },
         0.3f},
    };
    std::vector<uint8_t> pixels;
    glm::ivec2 size;
    for (const Pose& p : poses) {
        p.set(*animator);
        for (float t = 0; t < p.seconds; t += 1.0f / 60.0f)
            engine.Tick(1.0f / 60.0f);
        const std::string file = dir + "/rig_" + p.name + ".png";
        ASSERT_TRUE(renderer.SaveScreenshot(file, error)) << error;
        ASSERT_TRUE(renderer.ReadPixels(pixels, size, error)) << error;
        // The character stands in the middle: its shirt blue covers the chest area.
        const Camera* c = Camera::Main();
        // The point lies 0.3 above the origin of the Torso node, where the shirt is expected.
        const glm::vec3 chest =
            c->WorldToScreenPoint(rig.transform().Find("Hips/Torso")->Position() + glm::vec3(0, 0.3f, 0));
        // Screen coordinates are in units of Camera::ScreenSize, which may differ from the size of
        // the image read back, so both axes are rescaled.
        const float sx = chest.x * size.x / Camera::ScreenSize().x,
                    sy = chest.y * size.y / Camera::ScreenSize().y;
        // Four bytes per pixel, row by row, with red first and blue at offset 2. In an image 360
        // wide, x = 180 and y = 240 give (240 × 360 + 180) × 4 = 346320.
        const size_t i = (size_t(sy) * size_t(size.x) + size_t(sx)) * 4;
        // The margin of 40 rules out grey or white, where red and blue are about equal.
        EXPECT_GT(int(pixels[i + 2]), int(pixels[i]) + 40)
            << p.name << ": the chest is not blue at " << sx << "," << sy;
    }
}

}  // namespace
