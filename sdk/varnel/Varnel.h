#pragma once
// The publisher's analytics SDK, as the game sees it: an initialised flag with a one-time
// notification, progression events (Start, Complete, Fail) and design events.
//
// This local implementation keeps every report in memory, tells listeners (the trace), appends it to
// <data dir>/varnel-reports.jsonl when a data directory is given, and becomes initialised after
// start-up: in the after-update step of frame `framesUntilReady` (1: the first frame).
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/UtcTime.h"

enum class VarnelProgressionStatus { Start = 1, Complete = 2, Fail = 3 };

const char* VarnelProgressionStatusName(VarnelProgressionStatus status);

struct VarnelReport {
    enum class Kind { Progression, Design };
    Kind kind = Kind::Design;
    std::string name;
    float value = 0.0f;  // the score of a progression event, the value of a design event
    VarnelProgressionStatus status = VarnelProgressionStatus::Start;
};

class Varnel final : public EngineSystem {
public:
    explicit Varnel(std::string dataDir = "");

    static Varnel* Get();
    static bool IsInitialized();
    static void ProgressionEvent(VarnelProgressionStatus status, const std::string& progression, int score);
    static void DesignEvent(const std::string& eventName, float value);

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

    void AfterUpdate() override;

private:
    std::string reportFile;
    bool initialized = false;
    UtcTime createdAt;
    std::optional<UtcTime> initializedAt;
    int framesSeen = 0;
    std::vector<std::pair<const void*, std::function<void()>>> handlers;
    std::vector<VarnelReport> reports;
    std::vector<std::function<void(const VarnelReport&)>> listeners;
};
