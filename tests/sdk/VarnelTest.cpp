// The SDK as the game sees it: ready after start-up, one notification per handler, reports kept,
// told and journaled.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "TestFolder.h"
#include "engine/core/Core.h"
#include "engine/prefs/PlayerPrefs.h"
#include "sdk/varnel/Varnel.h"
#include "sdk/varnel/VarnelJournal.h"

namespace fs = std::filesystem;

TEST(Varnel, BecomesReadyInTheFirstFrameAndNotifiesEachHandlerOnce) {
    Engine engine;
    auto& sdk = engine.AddSystem(std::make_unique<Varnel>());
    int a = 0, b = 0;
    const int ownerA = 0, ownerB = 0;
    sdk.AddInitializedHandler(&ownerA, [&] { ++a; });
    sdk.AddInitializedHandler(&ownerB, [&] { ++b; });
    sdk.RemoveInitializedHandler(&ownerB);
    EXPECT_FALSE(Varnel::IsInitialized());
    engine.Tick(1 / 60.f);
    EXPECT_TRUE(Varnel::IsInitialized());
    engine.Tick(1 / 60.f);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
}

TEST(Varnel, ReportsAreKeptToldAndJournaled) {
    const TestFolder folder("boomblade-varnel");
    const fs::path& dir = folder.path;
    {
        Engine engine;
        engine.AddSystem(std::make_unique<PlayerPrefs>(dir.string()));
        auto& sdk = engine.AddSystem(std::make_unique<Varnel>(dir.string()));
        std::vector<std::string> told;
        sdk.AddReportListener([&](const VarnelReport& r) { told.push_back(r.name); });
        Varnel::ProgressionEvent(VarnelProgressionStatus::Complete, "Level 00003", 0);
        Varnel::DesignEvent("Session:1:Started", 12.0f);
        ASSERT_EQ(sdk.Reports().size(), 2u);
        EXPECT_EQ(sdk.Reports()[0].status, VarnelProgressionStatus::Complete);
        EXPECT_EQ(told, (std::vector<std::string>{"Level 00003", "Session:1:Started"}));
    }
    VarnelJournal journal((dir / "varnel").string());
    ASSERT_TRUE(journal.Open().ok);
    const auto records = journal.PendingRecords();
    ASSERT_EQ(records.size(), 2u);
    const auto first = nlohmann::json::parse(records[0].line);
    const auto second = nlohmann::json::parse(records[1].line);
    EXPECT_EQ(first["status"], "Complete");
    EXPECT_EQ(first["name"], "Level 00003");
    EXPECT_EQ(second["name"], "Session:1:Started");
    EXPECT_EQ(second["value"], 12.0);
}
