// The SDK against a real HTTP server on 127.0.0.1: batches in order, failures and hangs retried
// without loss or doubles, nothing sent without an endpoint, with analytics off or in a replay.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "AnalyticsServer.h"
#include "TestFolder.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "sdk/varnel/Varnel.h"
#include "sdk/varnel/VarnelEndpoint.h"
#include "sdk/varnel/VarnelJournal.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

class VarnelUploadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::unsetenv(VarnelEndpoint::kEnvironmentVariable);
    }
    void TearDown() override {
        engine.reset();
        ::unsetenv(VarnelEndpoint::kEnvironmentVariable);
    }

    // A fresh start of the game's services on the same data folder.
    // Requests wait 5 s for an answer, unless a test that makes the server hang says less.
    void Start(const std::string& url, bool sendReports = true, std::chrono::milliseconds requestTimeout = 5s) {
        engine.reset();
        engine = std::make_unique<Engine>();
        engine->AddSystem(std::make_unique<PlayerPrefs>(dataDir.string()));
        if (!url.empty())
            PlayerPrefs::SetString(VarnelEndpoint::kPreferenceKey, url);
        VarnelOptions o;
        o.dataDir = dataDir.string();
        o.sendReports = sendReports;
        o.upload = upload;
        o.upload.requestTimeout = requestTimeout;
        sdk = &engine->AddSystem(std::make_unique<Varnel>(o));
    }
    static void Events(int from, int to) {
        for (int i = from; i <= to; ++i)
            Varnel::DesignEvent("E" + std::to_string(i), static_cast<float>(i));
    }
    // Waits until the SDK has heard every answer.
    bool AllDelivered() const {
        for (int i = 0; i < 1000 && sdk->Journal()->Pending() > 0; ++i)
            std::this_thread::sleep_for(10ms);
        return sdk->Journal()->Pending() == 0;
    }
    static std::vector<uint64_t> OneTo(uint64_t n) {
        std::vector<uint64_t> v(n);
        std::iota(v.begin(), v.end(), 1);
        return v;
    }

    // Quick retries, so that a test sees several attempts.
    VarnelUploadOptions upload = [] {
        VarnelUploadOptions u;
        u.retryFirst = 40ms;
        u.retryMax = 160ms;
        u.connectTimeout = 2s;
        u.batchSize = 8;
        return u;
    }();
    AnalyticsServer server;
    TestFolder folder{"boomblade-upload"};
    const fs::path& dataDir = folder.path;
    std::unique_ptr<Engine> engine;
    Varnel* sdk = nullptr;
};

}  // namespace

TEST_F(VarnelUploadTest, BatchesArriveInOrderOnceAndWhole) {
    Start(server.Url());
    Varnel::ProgressionEvent(VarnelProgressionStatus::Start, "Level 00001", 0);
    Events(2, 30);
    ASSERT_EQ(server.WaitForReports(30), 30u);
    EXPECT_EQ(server.Counted(), OneTo(30));

    const std::string install = sdk->Journal()->InstallId();
    const auto requests = server.Requests();
    const auto keys = server.IdempotencyKeys();
    uint64_t next = 1;
    for (size_t i = 0; i < requests.size(); ++i) {
        const nlohmann::json& b = requests[i];
        ASSERT_TRUE(b.is_object()) << "request " << i << " is not JSON";
        EXPECT_EQ(b["format"], "boomblade-analytics");
        EXPECT_EQ(b["version"], 1);
        EXPECT_EQ(b["install"], install);
        EXPECT_EQ(b["dropped"], 0);
        const auto& reports = b["reports"];
        ASSERT_FALSE(reports.empty());
        EXPECT_LE(reports.size(), 8u);
        const uint64_t first = reports.front()["seq"], last = reports.back()["seq"];
        EXPECT_EQ(first, next) << "batches follow each other";
        next = last + 1;
        EXPECT_EQ(b["batch"], install + "-" + std::to_string(first) + "-" + std::to_string(last));
        EXPECT_EQ(keys[i], b["batch"]);
    }
    const nlohmann::json& start = requests.front()["reports"][0];
    EXPECT_EQ(start["kind"], "progression");
    EXPECT_EQ(start["status"], "Start");
    EXPECT_EQ(start["name"], "Level 00001");
    EXPECT_EQ(start["score"], 0);
    EXPECT_EQ(start["time"].get<std::string>().size(), 24u);  // 2026-12-24T10:55:16.123Z
    const nlohmann::json& last = requests.back()["reports"].back();
    EXPECT_EQ(last["kind"], "design");
    EXPECT_EQ(last["name"], "E30");
    EXPECT_EQ(last["value"], 30.0);

    // The next start sends nothing again, and numbering goes on.
    ASSERT_TRUE(AllDelivered());
    const size_t requestsBefore = server.Requests().size();
    Start(server.Url());
    EXPECT_EQ(sdk->Journal()->Pending(), 0u);
    Events(31, 31);
    ASSERT_EQ(server.WaitForReports(31), 31u);
    EXPECT_EQ(server.Counted(), OneTo(31));
    EXPECT_EQ(server.Requests().size(), requestsBefore + 1);
}

TEST_F(VarnelUploadTest, AFailingOrHangingServerIsTriedAgainWithNothingLostOrDoubled) {
    server.Script({{500, false}, {503, false}, {200, true}, {404, false}});
    Start(server.Url(), true, 400ms);
    Events(1, 20);
    ASSERT_EQ(server.WaitForReports(20), 20u);
    EXPECT_EQ(server.Counted(), OneTo(20));
    const auto requests = server.Requests();
    ASSERT_GE(requests.size(), 5u);
    // The first batch was tried five times: two errors, taken but unanswered, a 404, then taken.
    for (size_t i = 1; i < 5; ++i)
        EXPECT_EQ(requests[i]["batch"], requests[0]["batch"]) << "attempt " << i;
    EXPECT_GE(sdk->Uploader()->Failures(), 4u);
    EXPECT_EQ(sdk->Uploader()->FailuresInARow(), 0u);
}

TEST_F(VarnelUploadTest, AServerThatSaysWhenToComeBackIsBelieved) {
    server.Script({{503, false, 1}});
    upload.retryMax = 5s;
    Start(server.Url());
    Events(1, 1);
    ASSERT_EQ(server.WaitForReports(1), 1u);
    const auto arrivals = server.Arrivals();
    ASSERT_EQ(arrivals.size(), 2u);
    EXPECT_GE(arrivals[1] - arrivals[0], 900ms) << "retried before the Retry-After of 1 s";
}

TEST_F(VarnelUploadTest, ABatchCutShortByAQuitGoesOutAtTheNextStart) {
    server.Script({{200, true}});
    Start(server.Url(), true, 10s);
    Events(1, 3);
    ASSERT_GE(server.WaitForReports(1), 1u);  // taken; the answer is still to come
    Start(server.Url());                       // quits while waiting for it
    Events(4, 4);
    ASSERT_EQ(server.WaitForReports(4), 4u);
    EXPECT_EQ(server.Counted(), OneTo(4));
    const auto requests = server.Requests();
    ASSERT_GE(requests.size(), 2u);
    EXPECT_EQ(requests[1]["batch"], requests[0]["batch"]) << "sent again under its id";
}

TEST_F(VarnelUploadTest, NothingIsSentWithoutAnEndpointOrWhileAnalyticsAreOff) {
    Start("");
    Events(1, 5);
    EXPECT_EQ(sdk->Journal()->Pending(), 5u) << "kept for when an endpoint is set";
    EXPECT_TRUE(server.Requests().empty());

    PlayerPrefs::SetString(VarnelEndpoint::kPreferenceKey, server.Url());
    ASSERT_EQ(server.WaitForReports(5), 5u);
    // The server has them; the journal lets them go only once the uploader has read the answer.
    ASSERT_TRUE(AllDelivered());

    Varnel::SetAnalyticsEnabled(false);
    ASSERT_TRUE(PlayerPrefs::Get()->WaitForSaves());  // saved now, written off the frame
    EXPECT_EQ(PlayerPrefs(dataDir.string()).Values().at("AnalyticsEnabled"), PrefValue(0)) << "stored at once";
    Events(6, 9);
    EXPECT_EQ(sdk->Journal()->Pending(), 0u) << "not even kept";
    Start(server.Url());
    EXPECT_FALSE(sdk->SendingEnabled()) << "the switch holds at the next start";
    Events(10, 10);
    Varnel::SetAnalyticsEnabled(true);
    Events(11, 11);  // journaled once the switch's save, queued before it, is on disk: after a frame
    ASSERT_TRUE(PlayerPrefs::Get()->WaitForSaves());
    engine->Tick(1.0f / 60.0f);
    ASSERT_EQ(server.WaitForReports(6), 6u);
    EXPECT_EQ(server.Counted(), (std::vector<uint64_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(server.Requests().back()["reports"].back()["name"], "E11");
}

// Saves are written off the frame; a report made after a save reaches the journal only once that
// save is on disk (a kill in between then loses the report, never the progress it tells of).
TEST_F(VarnelUploadTest, AReportReachesTheJournalOnlyAfterTheSavesQueuedBeforeIt) {
    Start("");
    size_t journaled = sdk->Journal()->Pending();
    for (int i = 1; i <= 200; ++i) {
        PlayerPrefs::SetInt("Level", i);
        PlayerPrefs::Save();
        Events(i, i);
        if (i % 7 == 0)
            engine->Tick(1.0f / 60.0f);
        if (sdk->Journal()->Pending() == journaled)
            continue;
        journaled = sdk->Journal()->Pending();
        ASSERT_EQ(PlayerPrefs(dataDir.string()).Values().at("Level"), PrefValue(i))
            << "report " << i << " journaled before its save was on disk";
    }
    ASSERT_TRUE(PlayerPrefs::Get()->WaitForSaves());
    engine->Tick(1.0f / 60.0f);
    EXPECT_EQ(sdk->Journal()->Pending(), 200u) << "every held report goes once the saves are written";
}

TEST_F(VarnelUploadTest, TheEnvironmentEndpointWinsAndReplaysNeverSend) {
    ::setenv(VarnelEndpoint::kEnvironmentVariable, server.Url().c_str(), 1);
    Start("ftp://not-used.example/");
    Events(1, 2);
    ASSERT_EQ(server.WaitForReports(2), 2u);
    ASSERT_TRUE(AllDelivered());
    const size_t requestsBefore = server.Requests().size();

    Start(server.Url(), /*sendReports=*/false);
    Events(3, 3);
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(server.Requests().size(), requestsBefore);
    EXPECT_EQ(sdk->Journal()->Pending(), 1u);
}

TEST_F(VarnelUploadTest, AnHttpsServerWithAnUntrustedCertificateGetsNothing) {
    AnalyticsServer impostor(AnalyticsServer::Tls::SelfSigned);
    Start(impostor.Url());
    Events(1, 2);
    for (int i = 0; i < 500 && sdk->Uploader()->Failures() < 2; ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_GE(sdk->Uploader()->Failures(), 2u) << "the handshake must fail";
    EXPECT_TRUE(impostor.Requests().empty()) << "no report may reach it";
    EXPECT_EQ(sdk->Journal()->Pending(), 2u) << "kept for a trusted endpoint";
}

TEST_F(VarnelUploadTest, APlainHttpEndpointElsewhereIsUsedWithAWarningThatShowsNoSecret) {
    MemoryLogSink log;
    Start("http://player:s3cret@collect.invalid/c?token=abc");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "http://collect.invalid/c is plain http"));
    Start("gopher://player:s3cret@collect.invalid/");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "only http:// and https://"));
    for (const auto& line : log.lines) {
        EXPECT_EQ(line.text.find("s3cret"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("token"), std::string::npos) << line.text;
    }
}

TEST(VarnelEndpoint, AcceptsHttpAndHttpsOnlyAndShowsNoSecrets) {
    struct Case {
        const char* url;
        bool accepted;
        bool unencryptedRemote;
        const char* shown;
    };
    const std::vector<Case> cases = {
        {"https://collect.example.com/v1/batch", true, false, "https://collect.example.com/v1/batch"},
        {"https://user:s3cret@collect.example.com:8443/v1?token=abc#x", true, false,
         "https://collect.example.com:8443/v1"},
        {"http://127.0.0.1:8080/collect", true, false, "http://127.0.0.1:8080/collect"},
        {"http://localhost/collect", true, false, "http://localhost/collect"},
        {"http://[::1]:9/c", true, false, "http://[::1]:9/c"},
        {"http://collect.example.com/", true, true, "http://collect.example.com/"},
        {"ftp://collect.example.com/", false, false, ""},
        {"file:///etc/passwd", false, false, ""},
        {"not a url", false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        std::string error;
        const std::optional<VarnelEndpoint> e = VarnelEndpoint::Parse(c.url, error);
        ASSERT_EQ(e.has_value(), c.accepted) << error;
        if (!e) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(e->IsUnencryptedRemote(), c.unencryptedRemote);
        EXPECT_EQ(e->Display(), c.shown);
    }
}
