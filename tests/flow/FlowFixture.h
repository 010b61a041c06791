/*
 * Builds a playable game scene and runs it on an engine, so that tests can drive a session frame
 * by frame. SetUp creates the level templates and calls StartEngine, which loads the scene through
 * BuildScene; a scene reload wires up fresh objects the same way. Progress passes from one engine
 * to the next through the preferences directory, which StoreProgress writes before it restarts.
 * Tests then move the stick, advance time with Frames, and read the session, its texts and the
 * recorders. Pointers and references into a scene must be fetched again after a restart or reload.
 */
#pragma once
// A small game scene for the flow tests: bus, session with its display texts, level spawner with
// numbered level templates and a tutorial, stored preferences in a temporary directory, analytics
// and haptics recorders. The scripted joystick is a test source whose axes the test sets.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/haptics/Haptics.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "gamecore/EventManager.h"
#include "flow/FinishLine.h"
#include "flow/FlowTypes.h"
#include "flow/GameManager.h"
#include "flow/Level.h"
#include "flow/LevelManager.h"
#include "flow/TutorialLevel.h"
#include "sdk/varnel/Varnel.h"

// The axes stay as the test last set them, so a deflection lasts for every frame ticked until the
// test writes zero again.
class TestStick final : public InputSource {
public:
    glm::vec2 axes{0.0f};
    glm::vec2 Axes() const override { return axes; }
};

class FlowFixture : public ::testing::Test {
protected:
    static constexpr int kLevelTemplates = 5;

    void SetUp() override {
        RegisterFlowTypes();
        // The process id and the test name keep tests that run at the same time in separate
        // processes out of each other's preferences.
        dataDir = std::filesystem::temp_directory_path() /
                  ("boomblade-flow-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a directory left by an aborted run could otherwise hand this
        // test old progress.
        std::filesystem::remove_all(dataDir);
        for (int i = 0; i < kLevelTemplates; ++i) {
            GameObject& t = templates->CreateObject("Level" + std::to_string(i));
            t.AddComponent<Level>();
        }
        GameObject& tutorial = templates->CreateObject("Tutorial");
        tutorial.AddComponent<TutorialLevel>();
        StartEngine();
    }
    void TearDown() override {
        engine.reset();
        std::filesystem::remove_all(dataDir);
    }

    // A fresh run of the game: new engine, prefs read from disk, the game scene loaded.
    void StartEngine() {
        // The old engine has to go first: a plain assignment would build the new one while the old
        // still lived, and both are reached through statics such as PlayerPrefs::SetInt and
        // GameManager::Instance.
        engine.reset();
        engine = std::make_unique<Engine>();
        engine->AddSystem(std::make_unique<PlayerPrefs>(dataDir.string()));
        auto& input = engine->AddSystem(std::make_unique<Input>());
        stick = std::make_shared<TestStick>();
        input.AddSource(stick);
        engine->AddSystem(std::make_unique<Haptics>())
            .AddDevice(haptics = std::make_shared<RecordingHaptics>());
        varnel = &engine->AddSystem(std::make_unique<Varnel>());
        // The callback reads the fixture at load time, so a change to autoStart counts only from
        // the next load.
        engine->AddSceneToBuild(0, "Game", [this](Scene& s) { BuildScene(s); });
        engine->LoadSceneImmediately(0);
    }

    Text* MakeText(Scene& s, const std::string& name) {
        auto* t = s.CreateObject(name).AddComponent<Text>();
        // A known placeholder lets a test tell a text the game wrote from one it left alone.
        t->text = "scene text";
        return t;
    }

    void BuildScene(Scene& s) {
        s.CreateObject("Bus").AddComponent<EventManager>();
        auto* spawner = s.CreateObject("LevelManager").AddComponent<LevelManager>();
        // The tutorial is kept out of the numbered list, since an extra entry there would shift
        // the cycle of five levels.
        for (GameObject* root : templates->RootObjects()) {
            if (root->Name() == "Tutorial") {
                spawner->tutoriaLevel = root;
            } else {
                spawner->levels.emplace_back(root);
            }
        }
        GameObject& panel = s.CreateObject("GamePanel");
        GameObject& inner = s.CreateObject("Inner", &panel.transform());
        GameObject& finish = s.CreateObject("FinishPanel");
        auto* gm = s.CreateObject("GameManager").AddComponent<GameManager>();
        gm->levelManager = spawner;
        gm->gamePanel = &panel;
        gm->innerPartGamePanel = &inner;
        gm->finishPanel = &finish;
        gm->victoryPanel = &s.CreateObject("Victory", &finish.transform());
        gm->losePanel = &s.CreateObject("Lose", &finish.transform());
        gm->continueButton = &s.CreateObject("ContinueButton", &finish.transform());
        gm->retryButton = &s.CreateObject("RetryButton", &finish.transform());
        gm->currentLevelTextSlider = MakeText(s, "CurrentLevel");
        gm->nextLevelTextSlider = MakeText(s, "NextLevel");
        gm->sliderPercentageKilledText = MakeText(s, "Percentage");
        gm->victoryRubanText = MakeText(s, "Ribbon");
        gm->percentageKillText = MakeText(s, "Kills");
        gm->coinsText = MakeText(s, "Coins");
        gm->newCoinsText = MakeText(s, "NewCoins");
        gm->levelSlider = s.CreateObject("Slider").AddComponent<Slider>();
        for (int i = 0; i < 3; ++i) {
            auto* star = s.CreateObject("Star" + std::to_string(i)).AddComponent<Image>();
            // Dim grey marks an unlit star; tests take pure white, glm::vec4(1.0f), as lit.
            star->color = glm::vec4(0.3f, 0.3f, 0.3f, 1.0f);
            gm->starImages.emplace_back(star);
        }
        gm->autoStart = autoStart;
    }

    GameManager& Session() { return *GameManager::Instance; }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine->Tick(1.0f / 60.0f);
    }
    std::string TextOf(const Ref<Text>& t) { return t->text; }
    void StoreProgress(int level, int coins) {
        PlayerPrefs::SetInt("LevelTemporary", level);
        PlayerPrefs::SetInt("CoinsTemporary", coins);
        // A failed assertion returns from this helper alone: the restart is skipped, but the
        // calling test goes on.
        ASSERT_TRUE(PlayerPrefs::Save());
        StartEngine();
    }
    std::vector<std::string> ProgressionReports() const {
        std::vector<std::string> out;
        for (const VarnelReport& r : varnel->Reports()) {
            if (r.kind == VarnelReport::Kind::Progression)
                out.push_back(std::string(VarnelProgressionStatusName(r.status)) + " " + r.name);
        }
        return out;
    }

    bool autoStart = false;
    std::filesystem::path dataDir;
    // Declared before the engine and so destroyed after it, because the spawner in the engine's
    // scene refers to these template objects.
    std::unique_ptr<Scene> templates = Engine::CreateTemplateScene("Templates");
    std::unique_ptr<Engine> engine;
    std::shared_ptr<TestStick> stick;
    std::shared_ptr<RecordingHaptics> haptics;
    Varnel* varnel = nullptr;
};
