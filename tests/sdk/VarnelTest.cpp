// The local analytics SDK: ready after start-up, one notification per handler, durable reports.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Core.h"
#include "sdk/varnel/Varnel.h"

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

TEST(Varnel, ReportsAreKeptToldAndStored) {
    const fs::path dir = fs::temp_directory_path() / ("boomblade-varnel-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    {
        Engine engine;
        auto& sdk = engine.AddSystem(std::make_unique<Varnel>(dir.string()));
        std::vector<std::string> told;
        sdk.AddReportListener([&](const VarnelReport& r) { told.push_back(r.name); });
        Varnel::ProgressionEvent(VarnelProgressionStatus::Complete, "Level 00003", 0);
        Varnel::DesignEvent("Session:1:Started", 12.0f);
        ASSERT_EQ(sdk.Reports().size(), 2u);
        EXPECT_EQ(sdk.Reports()[0].status, VarnelProgressionStatus::Complete);
        EXPECT_EQ(told, (std::vector<std::string>{"Level 00003", "Session:1:Started"}));
    }
    std::ifstream in(dir / "varnel-reports.jsonl");
    std::string first, second;
    std::getline(in, first);
    std::getline(in, second);
    EXPECT_NE(first.find("\"status\":\"Complete\""), std::string::npos) << first;
    EXPECT_NE(second.find("Session:1:Started"), std::string::npos) << second;
    fs::remove_all(dir);
}
