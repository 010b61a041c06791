// The game scene's framing as a player sees it on a portrait phone (the headless 540 × 960): the
// ground ahead that a throw reaches shows below the HUD band, and the start hint stands clear of the
// thumb, the player and the tutorial's text box; in the shop the character stands clear of its panel. Built from the shipped content, so that a change of
// the camera's pose or of the HUD's layout that breaks either is caught.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "TestFolder.h"
#include "app/GameAssembly.h"
#include "app/GameScenes.h"
#include "app/Registration.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Core.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "flow/GameManager.h"
#include "player/CameraManager.h"
#include "shop/Shop.h"

namespace {

class HudFramingTest : public ::testing::Test {
protected:
    // The game scene on the stored level, with the camera settled behind the player.
    void Load(int level) {
        std::ofstream(folder.path / "prefs.json") << R"({"LevelTemporary": )" << level << "}\n";
        RegisterAllTypes();
        AssemblyOptions assembly;
        assembly.dataDir = folder.String();
        AssembleGame(engine, std::move(assembly));
        const char* src = std::getenv("BOOM_SOURCE_DIR");
        library = std::make_unique<ContentLibrary>(std::filesystem::path(src ? src : ".") / "content");
        std::ostringstream err;
        ASSERT_TRUE(GameScenes::Add(engine, *library, "", err)) << err.str();
        engine.LoadSceneImmediately(0);
        for (int i = 0; i < 60; ++i)
            engine.Tick(1.0f / 60.0f);
        ASSERT_TRUE(CameraManager::Instance && CameraManager::Instance->mainCamera);
        ASSERT_TRUE(GameManager::Instance && GameManager::Instance->playerTransform);
    }
    Rect ScreenRect(const std::string& path) const {
        GameObject* object = engine.ActiveScene()->Find(path);
        const RectTransform* rect = object ? object->GetComponent<RectTransform>() : nullptr;
        EXPECT_NE(rect, nullptr) << path;
        return rect ? rect->ScreenRect() : Rect{};
    }
    // Where a point at `ahead` units in front of the player (and `up` above its floor) shows.
    glm::vec3 Screen(float ahead, float up = 0.0f) const {
        const glm::vec3 player = GameManager::Instance->playerTransform->Position();
        return CameraManager::Instance->mainCamera->WorldToScreenPoint(player + glm::vec3(0.0f, up, ahead));
    }
    static bool Overlap(const Rect& a, const Rect& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    }

    TestFolder folder{"boom-hud"};
    Engine engine;
    std::unique_ptr<ContentLibrary> library;
};

}  // namespace

TEST_F(HudFramingTest, TheGroundAThrowReachesShowsBelowTheHudBand) {
    Load(3);
    const Rect bar = ScreenRect("Canvas/GamePanel/InnerPart");
    const float hudBottom = bar.y + bar.height;
    EXPECT_GT(hudBottom, ScreenRect("Canvas/CoinsBar").y) << "the bar sits under the coins, not over them";
    // A three-quarter charged throw flies 20 units: the feet of an enemy there show under the bar,
    // and the whole of a big one (3.5 tall) within a quarter charge's 12.
    for (const auto& [ahead, up] : {std::pair{20.0f, 0.0f}, std::pair{12.0f, 3.5f}})
        EXPECT_GT(Screen(ahead, up).y, hudBottom) << ahead << " units ahead, " << up << " up";
    // The player stands below the middle and above the thumb's bottom third.
    const float screenHeight = static_cast<float>(Camera::ScreenSize().y);
    EXPECT_GT(Screen(0.0f).y, 0.55f * screenHeight);
    EXPECT_LT(Screen(0.0f, 1.8f).y, 2.0f / 3.0f * screenHeight);
}

TEST_F(HudFramingTest, TheStartHintStandsClearOfTheThumbThePlayerAndTheTutorialText) {
    Load(0);
    const Rect hint = ScreenRect("Canvas/StartHint");
    const float screenHeight = static_cast<float>(Camera::ScreenSize().y);
    EXPECT_LT(hint.y + hint.height, 2.0f / 3.0f * screenHeight) << "above the thumb's bottom third";
    EXPECT_GT(hint.y + hint.height, 0.0f);
    EXPECT_LT(hint.y + hint.height, Screen(0.0f, 1.8f).y) << "above the player's head";
    EXPECT_FALSE(Overlap(hint, ScreenRect("Canvas/MainMenu/Title")));
    const RectTransform* step = nullptr;
    engine.ActiveScene()->ForEachObject([&](GameObject& object) {
        if (object.Name() == "Step0" && object.GetComponent<RectTransform>())
            step = object.GetComponent<RectTransform>();
    });
    ASSERT_NE(step, nullptr) << "the tutorial's first instruction";
    EXPECT_FALSE(Overlap(hint, step->ScreenRect()));
}

// In the shop the camera turns to the character, so the looks tried on show whole in the open screen
// between the shop's header (and the item's name) and its sheet of tiles, with no hint to run there.
TEST_F(HudFramingTest, TheShopShowsTheWholeCharacterAndSaberBetweenItsHeaderAndItsSheet) {
    Load(3);
    GameObject* shopObject = engine.ActiveScene()->Find("Shop");
    Shop* shop = shopObject ? shopObject->GetComponent<Shop>() : nullptr;
    ASSERT_NE(shop, nullptr);
    const Text* hint = engine.ActiveScene()->Find("Canvas/StartHint")->GetComponent<Text>();
    ASSERT_NE(hint, nullptr);
    ASSERT_TRUE(hint->IsActiveAndEnabled());
    shop->OpenShop();
    for (int i = 0; i < 120; ++i)
        engine.Tick(1.0f / 60.0f);
    EXPECT_FALSE(hint->IsActiveAndEnabled()) << "no hint to run while the shop is open";

    const float top = ScreenRect("Canvas/ShopPanel/ItemName").y + ScreenRect("Canvas/ShopPanel/ItemName").height;
    const float bottom = ScreenRect("Canvas/ShopPanel/Sheet").y;
    const float width = static_cast<float>(Camera::ScreenSize().x);
    const Camera& camera = *CameraManager::Instance->mainCamera;
    const GameObject* tip = engine.ActiveScene()->Find("Player/Character/Hips/Torso/ArmR/HandR/Saber/Whirl/Blade/Tip");
    ASSERT_NE(tip, nullptr);
    const glm::vec3 feet = GameManager::Instance->playerTransform->Position();
    for (const auto& [what, point] : {std::pair{"feet", feet}, std::pair{"head", feet + glm::vec3(0.0f, 1.8f, 0.0f)},
                                      std::pair{"saber's tip", tip->transform().Position()}}) {
        const glm::vec3 s = camera.WorldToScreenPoint(point);
        EXPECT_GT(s.z, 0.0f) << what;
        EXPECT_GT(s.y, top) << what << " below the item's name";
        EXPECT_LT(s.y, bottom) << what << " above the tiles";
        EXPECT_GT(s.x, 0.1f * width) << what;
        EXPECT_LT(s.x, 0.9f * width) << what;
    }

    shop->CloseShop();
    for (int i = 0; i < 180; ++i)
        engine.Tick(1.0f / 60.0f);
    EXPECT_TRUE(hint->IsActiveAndEnabled());
    EXPECT_GT(Screen(0.0f).y, 0.55f * static_cast<float>(Camera::ScreenSize().y)) << "back behind the player";
}

// Phones come from 21:9 to 9:16 and tablets to 3:4: at each shape the menu's rows and the play's top
// rows keep clear of each other and of the screen's sides, and so do the shop's tiles.
TEST_F(HudFramingTest, TheMenuAndThePlayRowsKeepClearOfEachOtherAtEveryPortraitShape) {
    Load(3);
    const glm::ivec2 before = Screen::Size();
    const std::vector<std::vector<std::string>> groups = {
        {"Canvas/MainMenu/UpperBlock", "Canvas/MainMenu/Title", "Canvas/StartHint", "Canvas/MainMenu/ShopButton",
         "Canvas/MainMenu/MenuSettingsButton", "Canvas/CoinsBar"},
        {"Canvas/PauseButton", "Canvas/CoinsBar", "Canvas/GamePanel/InnerPart/CurrentLevel",
         "Canvas/GamePanel/InnerPart/NextLevel"}};  // the bar between the two badges is meant to meet them
    const Transform* saberGrid = &engine.ActiveScene()->Find("Canvas/ShopPanel/Sheet/SaberGrid")->transform();
    for (const glm::ivec2 size : {glm::ivec2(410, 960), glm::ivec2(432, 960), glm::ivec2(540, 960),
                                  glm::ivec2(600, 1000), glm::ivec2(768, 1024), glm::ivec2(540, 700)}) {
        Screen::SetSize(size.x, size.y);
        // The next level's badge grows to 1.45 times its size about its middle at the last kill.
        Rect grown = ScreenRect("Canvas/GamePanel/InnerPart/NextLevel");
        grown = {grown.x - 0.225f * grown.width, grown.y - 0.225f * grown.height, 1.45f * grown.width,
                 1.45f * grown.height};
        EXPECT_FALSE(Overlap(grown, ScreenRect("Canvas/CoinsBar"))) << "grown badge at " << size.x << "x" << size.y;
        for (size_t k = 0; k < saberGrid->ChildCount(); ++k) {
            const Rect tile = saberGrid->GetChild(k)->gameObject().GetComponent<RectTransform>()->ScreenRect();
            EXPECT_GE(tile.x, 0.0f) << "shop tile " << k << " at " << size.x << "x" << size.y;
            EXPECT_LE(tile.x + tile.width, static_cast<float>(size.x)) << "shop tile " << k << " at " << size.x;
        }
        for (const auto& group : groups) {
            for (size_t a = 0; a < group.size(); ++a) {
                const Rect ra = ScreenRect(group[a]);
                EXPECT_GE(ra.x, 0.0f) << group[a] << " at " << size.x << "x" << size.y;
                EXPECT_LE(ra.x + ra.width, static_cast<float>(size.x)) << group[a] << " at " << size.x << "x" << size.y;
                for (size_t b = a + 1; b < group.size(); ++b)
                    EXPECT_FALSE(Overlap(ra, ScreenRect(group[b])))
                        << group[a] << " and " << group[b] << " at " << size.x << "x" << size.y;
            }
        }
    }
    Screen::SetSize(before.x, before.y);
}
