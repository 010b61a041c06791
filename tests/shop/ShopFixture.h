#pragma once
// An engine with stored preferences in a folder of the test's own, and two small catalogues.
#include <gtest/gtest.h>

#include <memory>

#include "TestFolder.h"
#include "engine/core/Core.h"
#include "engine/prefs/PlayerPrefs.h"
#include "shop/OutfitCatalogue.h"
#include "shop/SaberCatalogue.h"

class ShopFixture : public ::testing::Test {
protected:
    void SetUp() override { Restart(); }
    void TearDown() override { engine.reset(); }
    // A new engine reading the stored preferences from disk, as the next launch does.
    void Restart() {
        engine.reset();
        engine = std::make_unique<Engine>();
        prefs = &engine->AddSystem(std::make_unique<PlayerPrefs>(dataDir.String()));
        engine->CreateEmptyScene("Shop");
    }
    void Store(const std::string& key, PrefValue value) {
        prefs->Set(key, std::move(value));
        ASSERT_TRUE(prefs->Write());
    }

    static SaberCatalogue Sabers() {
        SaberCatalogue c;
        for (const auto& [id, price] : {std::pair{"plain", 0}, {"red", 100}, {"blue", 250}}) {
            SaberItem item;
            item.id = id;
            item.name = id;
            item.price = price;
            c.items.push_back(item);
        }
        c.items[1].bladeColor = {1.0f, 0.2f, 0.2f, 1.0f};
        return c;
    }

    TestFolder dataDir{"boomblade-shop"};
    std::unique_ptr<Engine> engine;
    PlayerPrefs* prefs = nullptr;
};
