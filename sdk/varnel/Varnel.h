#pragma once
// The publisher's analytics SDK, as the game sees it: an initialised flag with a one-time
// notification, progression events (Start, Complete, Fail) and design events.
//
// Every report is kept in memory and told to listeners (the run trace). With a data folder it is
// also appended to a durable journal there (<data>/varnel/, see VarnelJournal.h), and a worker
// thread sends undelivered reports to the endpoint (VarnelEndpoint.h) while one is set and the
// player has analytics on (see VarnelUploader.h and docs/analytics.md). With analytics off a
// report is neither journaled nor sent.
//
// A report never reaches the journal before the preference saves queued ahead of it are on disk
// (saves are written off the frame): it waits in memory until they are, checked after every frame
// and waited for when the scene ends. So a report never claims progress that a kill could lose.
//
// The SDK becomes initialised after start-up: in the after-update step of frame `framesUntilReady`
// (1: the first frame). Everything here runs on the game thread; only the worker is another.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/UtcTime.h"
#include "sdk/varnel/VarnelReport.h"
#include "sdk/varnel/VarnelUploader.h"

class VarnelJournal;

struct VarnelOptions {
    std::string dataDir;      // "" keeps reports in memory only
    bool sendReports = true;  // false: never send, whatever the settings say (replays)
    size_t maxRecords = 5000;  // undelivered reports kept in the journal
    VarnelUploadOptions upload;
};

class Varnel final : public EngineSystem {
public:
    // The player's switch (integer: 1 on, 0 off; absent: on).
    static constexpr std::string_view kEnabledKey = "AnalyticsEnabled";

    explicit Varnel(std::string dataDir = "");
    explicit Varnel(VarnelOptions options);
    ~Varnel() override;

    static Varnel* Get();
    static bool IsInitialized();
    static void ProgressionEvent(VarnelProgressionStatus status, const std::string& progression, int score);
    static void DesignEvent(const std::string& eventName, float value);
    // Stores the player's switch and saves the preferences; the SDK follows at once.
    static void SetAnalyticsEnabled(bool on);

    // The initialisation notification: each handler is called once, when the SDK becomes ready.
    // owner identifies the handler for removal.
    void AddInitializedHandler(const void* owner, std::function<void()> handler);
    void RemoveInitializedHandler(const void* owner);

    bool Initialized() const { return initialized; }
    // Makes the SDK ready now and notifies the handlers.
    void Initialize();
    int framesUntilReady = 1;
    // When this application session began for analytics: the moment the SDK became initialised,
    // or its creation (start-up) while it is not.
    UtcTime SessionStartedAt() const { return initializedAt.value_or(createdAt); }

    const std::vector<VarnelReport>& Reports() const { return reports; }
    void AddReportListener(std::function<void(const VarnelReport&)> listener) {
        listeners.push_back(std::move(listener));
    }
    void Report(VarnelReport report);

    // The journal and the worker, when there is a data folder (tests look inside).
    VarnelJournal* Journal() const { return journal.get(); }
    VarnelUploader* Uploader() const { return uploader.get(); }
    bool SendingEnabled() const { return enabled; }

    void AfterUpdate() override;
    void OnSceneUnloading(Scene& scene) override;

private:
    void OpenJournal();
    void WatchSettings();
    void ApplySettings();

    VarnelOptions options;
    bool initialized = false;
    UtcTime createdAt;
    std::optional<UtcTime> initializedAt;
    int framesSeen = 0;
    bool enabled = true;
    std::string endpointShown;  // the endpoint as it may be logged
    bool failureWarned = false;
    std::vector<std::pair<const void*, std::function<void()>>> handlers;
    static constexpr size_t kReportsReserved = 256;
    static constexpr size_t kHeldLinesReserved = 8;
    static constexpr size_t kLineBytes = 256;
    std::vector<VarnelReport> reports;
    std::vector<std::function<void(const VarnelReport&)>> listeners;
    // Journal lines waiting for the preference saves: the first heldCount; the rest are buffers
    // kept for the next lines.
    std::vector<std::string> heldLines;
    size_t heldCount = 0;
    void AppendHeld();
    std::unique_ptr<VarnelJournal> journal;
    std::unique_ptr<VarnelUploader> uploader;
    std::shared_ptr<Varnel*> self;  // lets a preference listener outlive this SDK safely
};
