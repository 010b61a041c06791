// The catalogue files as `validate` reads them: the shipped ones are complete, and every broken rule
// is reported as file: pointer: what, at the item that breaks it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "TestFolder.h"
#include "app/Registration.h"
#include "engine/content/ContentLibrary.h"
#include "shop/OutfitCatalogue.h"
#include "shop/SaberCatalogue.h"

namespace {

using nlohmann::json;

std::filesystem::path SourceDir() {
    const char* src = std::getenv("BOOM_SOURCE_DIR");
    return src ? std::filesystem::path(src) : std::filesystem::current_path();
}

std::string Joined(const std::vector<ContentError>& errors) {
    std::string out;
    for (const auto& e : errors)
        out += e.ToString() + "\n";
    return out;
}

json Saber(const char* id, int price) {
    return {{"id", id}, {"name", std::string("The ") + id}, {"price", price}};
}

class CatalogueTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterAllTypes(); }
    std::vector<ContentError> Check(const std::string& name, const json& doc) {
        std::ofstream(root.path / name) << doc.dump();
        ContentLibrary library(root.path);
        std::vector<ContentError> errors;
        library.Validate(name, errors);
        return errors;
    }
    TestFolder root{"boomblade-catalogue"};
};

TEST_F(CatalogueTest, TheShippedCataloguesOfferEightSabersAndSixOutfitsAtRisingPrices) {
    ContentLibrary library(SourceDir() / "content");
    std::vector<ContentError> errors;
    auto sabers = std::dynamic_pointer_cast<SaberCatalogue>(
        library.LoadAsset(typeid(SaberCatalogue), "shop/catalogue.sabers.json", errors));
    auto outfits = std::dynamic_pointer_cast<OutfitCatalogue>(
        library.LoadAsset(typeid(OutfitCatalogue), "shop/catalogue.outfits.json", errors));
    ASSERT_TRUE(sabers && outfits) << Joined(errors);
    EXPECT_GE(sabers->items.size(), 8u);
    EXPECT_GE(outfits->items.size(), 6u);
    // Outfits are more than colours: every bought one adds pieces.
    for (size_t i = 1; i < outfits->items.size(); ++i)
        EXPECT_FALSE(outfits->items[i].attachments.empty()) << outfits->items[i].id;
}

TEST_F(CatalogueTest, EveryBrokenRuleNamesTheFileTheItemAndWhatWasExpected) {
    struct Case {
        const char* what;
        json items;
        const char* pointer;
        const char* message;
    };
    json badColor = Saber("red", 10);
    badColor["glowColor"] = {1.5, 0, 0, 1};
    json unknownKey = Saber("red", 10);
    unknownKey["colour"] = "red";
    const Case cases[] = {
        {"no items", json::array(), "/items", "at least one item"},
        // json::array: clang reads a braced list of one json as a copy of it, not as a list.
        {"a default that costs", json::array({Saber("plain", 5)}), "/items/0/price", "expected 0"},
        {"a price that does not rise", {Saber("plain", 0), Saber("red", 100), Saber("blue", 100)}, "/items/2/price",
         "more than the previous item's 100 coins"},
        {"a repeated id", {Saber("plain", 0), Saber("plain", 10)}, "/items/1/id", "id of an earlier item"},
        {"an id that is not an id", {Saber("plain", 0), Saber("Red Blade", 10)}, "/items/1/id", "lower-case"},
        {"a missing name", {Saber("plain", 0), {{"id", "red"}, {"price", 10}}}, "/items/1", "name"},
        {"a colour out of range", {Saber("plain", 0), badColor}, "/items/1/glowColor", "within 0 … 1"},
        {"an unknown key", {Saber("plain", 0), unknownKey}, "/items/1/colour", "unknown key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto errors = Check("test.sabers.json", {{"items", c.items}});
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors[0].file, "test.sabers.json") << Joined(errors);
        EXPECT_EQ(errors[0].pointer, c.pointer) << Joined(errors);
        EXPECT_NE(errors[0].what.find(c.message), std::string::npos) << Joined(errors);
    }
}

TEST_F(CatalogueTest, AnOutfitPieceNeedsALimbOfTheRigAndABuiltInMesh) {
    const auto outfit = [](json piece) {
        return json{{"items", {{{"id", "classic"}, {"name", "Classic"}, {"price", 0}},
                               {{"id", "hat"}, {"name", "Hat"}, {"price", 10}, {"attachments", {piece}}}}}};
    };
    auto errors = Check("test.outfits.json", outfit({{"limb", "Tail"}, {"mesh", "builtin:cone"}}));
    ASSERT_EQ(errors.size(), 1u) << Joined(errors);
    EXPECT_EQ(errors[0].pointer, "/items/1/attachments/0/limb");
    errors = Check("test.outfits.json", outfit({{"limb", "Head"}, {"mesh", "builtin:teapot"}}));
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].pointer, "/items/1/attachments/0/mesh") << Joined(errors);
    errors = Check("test.outfits.json", outfit({{"limb", "Head"}}));
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].pointer, "/items/1/attachments/0") << Joined(errors);
    EXPECT_NE(errors[0].what.find("mesh"), std::string::npos) << Joined(errors);
    EXPECT_TRUE(Check("test.outfits.json", outfit({{"limb", "Head"}, {"mesh", "builtin:cone"}})).empty());
}

}  // namespace
