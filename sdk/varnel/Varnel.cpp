/*
 * Takes analytics reports from the game, keeps them in memory and passes them on to the journal
 * and the uploader. Report writes a journal line into a held buffer, AppendHeld moves the held
 * lines to the journal and wakes the uploader, and AfterUpdate or the end of a scene does so for
 * lines that had to wait for preference saves. ApplySettings feeds the player's switch and the
 * endpoint to the uploader, at creation and whenever either preference changes. The journal and
 * the uploader exist together or not at all.
 */
#include "sdk/varnel/Varnel.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>


#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/prefs/JsonText.h"
#include "engine/prefs/PlayerPrefs.h"
#include "sdk/varnel/VarnelEndpoint.h"
#include "sdk/varnel/VarnelJournal.h"

namespace {

// 2026-12-24T10:55:16.123Z, appended to out.
void AppendIsoUtc(std::string& out, UtcTime t) {
    using namespace std::chrono;
    // Rounds down rather than towards zero, so that the time of day left over is never negative,
    // even before 1970.
    const auto day = floor<days>(t);
    const year_month_day ymd{day};
    const hh_mm_ss<milliseconds> time{floor<milliseconds>(t - day)};
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()), static_cast<int>(time.subseconds().count()));
    out += text;
}

// The report as one compact JSON object, written into a kept buffer (no document is built).
void WriteJournalLine(const VarnelReport& r, std::string& out) {
    using JsonText::BadUtf8;
    // The quote opened here around the time is closed by the first character that either branch
    // below appends.
    out.assign("{\"time\":\"");
    AppendIsoUtc(out, Clock::UtcNow());
    if (r.kind == VarnelReport::Kind::Progression) {
        out += "\",\"kind\":\"progression\",\"status\":";
        JsonText::AppendString(out, VarnelProgressionStatusName(r.status), BadUtf8::Replace);
        out += ",\"name\":";
        JsonText::AppendString(out, r.name, BadUtf8::Replace);
        out += ",\"score\":";
        // The score travels as a float in the report and is turned back into an integer for the
        // journal.
        JsonText::AppendInt(out, static_cast<int>(r.value));
    } else {
        out += "\",\"kind\":\"design\",\"name\":";
        JsonText::AppendString(out, r.name, BadUtf8::Replace);
        out += ",\"value\":";
        JsonText::AppendFloat(out, r.value);
    }
    out += '}';
}

}  // namespace

const char* VarnelProgressionStatusName(VarnelProgressionStatus status) {
    switch (status) {
        case VarnelProgressionStatus::Start:
            return "Start";
        case VarnelProgressionStatus::Complete:
            return "Complete";
        case VarnelProgressionStatus::Fail:
            return "Fail";
    }
    // Reached only by a value outside the named enumerators.
    return "?";
}

Varnel::Varnel(std::string dataDir) : Varnel([&] {
    VarnelOptions o;
    o.dataDir = std::move(dataDir);
    return o;
}()) {}

Varnel::Varnel(VarnelOptions o)
    : options(std::move(o)), createdAt(Clock::UtcNow()), self(std::make_shared<Varnel*>(this)) {
    // A play makes a few reports (start, end, a purchase): room for a long session of them, and
    // held journal lines for those made while a save is on its way, so that reporting allocates nothing.
    reports.reserve(kReportsReserved);
    // All the buffers exist from the start, as empty strings with room for a line; heldCount, not
    // the vector's size, tells how many hold a waiting line.
    heldLines.resize(kHeldLinesReserved);
    for (std::string& line : heldLines)
        line.reserve(kLineBytes);
    // Without a folder the journal and uploader stay null and the settings are not read, so
    // reports go to memory and the listeners only.
    if (options.dataDir.empty())
        return;
    // Opening comes first because it creates the uploader that ApplySettings then configures.
    OpenJournal();
    WatchSettings();
    ApplySettings();
}

// The preference listener is not unregistered. It shares ownership of this pointer cell, so
// clearing the cell turns a later call into a no-op.
Varnel::~Varnel() {
    *self = nullptr;
    uploader.reset();  // joins the worker before the journal goes
}

// On failure the journal is dropped and no uploader is made; Report tests the journal pointer and
// then skips the writing.
void Varnel::OpenJournal() {
    journal = std::make_unique<VarnelJournal>((std::filesystem::path(options.dataDir) / "varnel").string(),
                                              options.maxRecords);
    const VarnelJournal::OpenResult opened = journal->Open();
    if (!opened.ok) {
        Log::Warning(opened.error + "; analytics reports of this run are neither kept nor sent");
        journal.reset();
        return;
    }
    if (opened.overflow > 0) {
        Log::Warning(journal->JournalPath() + ": " + std::to_string(opened.overflow) +
                     " undelivered reports over the limit were dropped, oldest first");
    }
    // The uploader works on this journal object, so the journal must outlive it.
    uploader = std::make_unique<VarnelUploader>(*journal, options.upload);
}

void Varnel::WatchSettings() {
    PlayerPrefs* prefs = PlayerPrefs::Get();
    if (!prefs)
        return;
    // Captures the shared cell by value, not this, so the listener can still check it after the
    // SDK is gone.
    prefs->AddListener([alive = self](const std::string& key, const PrefValue*) {
        if (*alive && (key == kEnabledKey || key == VarnelEndpoint::kPreferenceKey))
            (*alive)->ApplySettings();
    });
}

// Reads the switch and the endpoint (the environment first, then the stored preference).
void Varnel::ApplySettings() {
    enabled = PlayerPrefs::GetInt(kEnabledKey, 1) != 0;
    const char* fromEnvironment = std::getenv(VarnelEndpoint::kEnvironmentVariable);
    // A variable that is set but empty counts as absent, and the stored preference is used.
    const bool useEnvironment = fromEnvironment && *fromEnvironment;
    const std::string url =
        useEnvironment ? std::string(fromEnvironment) : PlayerPrefs::GetString(VarnelEndpoint::kPreferenceKey, "");
    // Both stay empty when there is no URL or it does not parse, which gives the uploader an empty
    // endpoint below.
    std::string endpoint;
    std::string shown;
    if (!url.empty()) {
        std::string error;
        const char* where = useEnvironment ? VarnelEndpoint::kEnvironmentVariable : "stored preference \"AnalyticsUrl\"";
        if (const std::optional<VarnelEndpoint> e = VarnelEndpoint::Parse(url, error)) {
            endpoint = e->Url();
            shown = e->Display();
            // This runs again at every settings change, so the comparison with the last shown
            // endpoint keeps an unchanged address from being warned about twice.
            if (e->IsUnencryptedRemote() && shown != endpointShown) {
                Log::Warning(std::string(where) + ": " + shown +
                             " is plain http to another machine: analytics reports travel unencrypted");
            }
        } else {
            Log::Warning(std::string(where) + ": " + error + "; analytics reports are kept, not sent");
        }
    }
    // Stored only after the comparison above, which needs the previous value.
    endpointShown = shown;
    if (!uploader)
        return;
    // Sending needs both the player's switch and the option; with the option off the endpoint is
    // blanked too.
    uploader->SetEnabled(enabled && options.sendReports);
    uploader->SetEndpoint(options.sendReports ? endpoint : "");
}

// Null without a running engine, or when the engine has no such system; the static event calls
// then do nothing.
Varnel* Varnel::Get() {
    Engine* e = Engine::Current();
    return e ? e->GetSystem<Varnel>() : nullptr;
}

bool Varnel::IsInitialized() {
    const Varnel* v = Get();
    return v && v->initialized;
}

void Varnel::ProgressionEvent(VarnelProgressionStatus status, const std::string& progression, int score) {
    if (Varnel* v = Get()) {
        v->Report({VarnelReport::Kind::Progression, progression, static_cast<float>(score), status});
    }
}

void Varnel::DesignEvent(const std::string& eventName, float value) {
    // The status is only a filler here: the journal line of a design event leaves it out.
    if (Varnel* v = Get())
        v->Report({VarnelReport::Kind::Design, eventName, value, VarnelProgressionStatus::Start});
}

void Varnel::SetAnalyticsEnabled(bool on) {
    PlayerPrefs::SetInt(kEnabledKey, on ? 1 : 0);
    PlayerPrefs::Save();
    Varnel* v = Get();
    if (!v)
        return;
    v->ApplySettings();
    // Has to follow ApplySettings, which overwrites enabled with what it reads from the
    // preferences.
    if (!PlayerPrefs::Get()) {  // nowhere to store it: the switch holds for this run
        v->enabled = on;
        if (v->uploader)
            v->uploader->SetEnabled(on && v->options.sendReports);
    }
}

// Add handlers before Initialize has run: it works only once, so one added later is stored but not
// called.
void Varnel::AddInitializedHandler(const void* owner, std::function<void()> handler) {
    handlers.emplace_back(owner, std::move(handler));
}

void Varnel::RemoveInitializedHandler(const void* owner) {
    std::erase_if(handlers, [&](const auto& h) { return h.first == owner; });
}

void Varnel::Initialize() {
    if (initialized)
        return;
    // Set before the handlers run, so that they see the SDK as initialised and a nested Initialize
    // returns at once.
    initialized = true;
    initializedAt = Clock::UtcNow();
    // Handlers may remove themselves (or others) while being told.
    auto pending = std::move(handlers);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    handlers.clear();
    for (auto& [owner, handler] : pending)
        handler();
}

void Varnel::AppendHeld() {
    if (heldCount == 0 || !journal)
        return;
    for (size_t i = 0; i < heldCount; ++i)
        journal->Append(heldLines[i]);
    // Only the count is reset; the strings keep their storage for the next lines. The uploader
    // needs no null check, since a journal never stays without one.
    heldCount = 0;
    uploader->Wake();
}

void Varnel::OnSceneUnloading(Scene&) {
    if (heldCount == 0)
        return;
    // Blocks until the queued saves are done, since the held lines may not enter the journal
    // before them.
    if (PlayerPrefs* prefs = PlayerPrefs::Get())
        prefs->WaitForSaves();
    AppendHeld();
}

void Varnel::AfterUpdate() {
    if (heldCount > 0 && PlayerPrefs::SavesWritten())
        AppendHeld();
    // With framesUntilReady at 1 the first call counts from 0 to 1 and initialises. Once
    // initialised, the counter no longer moves.
    if (!initialized && ++framesSeen >= framesUntilReady)
        Initialize();
    if (!uploader)
        return;
    // Told here, once a run of failures, since the worker may not write to the log. Straight to
    // standard error: it depends on the network, not on play, so it stays out of the run's trace.
    const bool failing = uploader->FailuresInARow() > 0;
    if (failing && !failureWarned) {
        std::fprintf(stderr, "[warning] analytics: reports could not be delivered to %s; retrying later\n",
                     endpointShown.c_str());
    }
    // Remembers the state of this frame, so a lasting failure is told once, and a new one is told
    // again after the count has dropped to 0.
    failureWarned = failing;
}

void Varnel::Report(VarnelReport report) {
    if (journal && enabled) {
        // When all buffers are taken, one more is added and kept: with the reserved 8 in use, the
        // ninth waiting line grows the list to 9.
        if (heldCount == heldLines.size())
            heldLines.emplace_back();
        WriteJournalLine(report, heldLines[heldCount++]);
        // With no save outstanding the line goes to the journal at once, behind any that were
        // already waiting, so the order of reports is kept.
        if (PlayerPrefs::SavesWritten())
            AppendHeld();
    }
    // Done even with analytics off or no journal, so memory and listeners get every report.
    reports.push_back(std::move(report));
    for (const auto& l : listeners)
        l(reports.back());
}
