#include "sdk/varnel/Varnel.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

const char* VarnelProgressionStatusName(VarnelProgressionStatus status) {
    switch (status) {
        case VarnelProgressionStatus::Start:
            return "Start";
        case VarnelProgressionStatus::Complete:
            return "Complete";
        case VarnelProgressionStatus::Fail:
            return "Fail";
    }
    return "?";
}

Varnel::Varnel(std::string dataDir) : createdAt(Clock::UtcNow()) {
    if (!dataDir.empty())
        reportFile = (std::filesystem::path(dataDir) / "varnel-reports.jsonl").string();
}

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
    if (Varnel* v = Get())
        v->Report({VarnelReport::Kind::Design, eventName, value, VarnelProgressionStatus::Start});
}

void Varnel::AddInitializedHandler(const void* owner, std::function<void()> handler) {
    handlers.emplace_back(owner, std::move(handler));
}

void Varnel::RemoveInitializedHandler(const void* owner) {
    std::erase_if(handlers, [&](const auto& h) { return h.first == owner; });
}

void Varnel::Initialize() {
    if (initialized)
        return;
    initialized = true;
    initializedAt = Clock::UtcNow();
    // Handlers may remove themselves (or others) while being told.
    auto pending = std::move(handlers);
    handlers.clear();
    for (auto& [owner, handler] : pending)
        handler();
}

void Varnel::AfterUpdate() {
    if (!initialized && ++framesSeen >= framesUntilReady)
        Initialize();
}

void Varnel::Report(VarnelReport report) {
    if (!reportFile.empty()) {
        // Reports are appended and flushed one by one, so that a crash loses none already made.
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(reportFile).parent_path(), ec);
        std::ofstream out(reportFile, std::ios::app);
        nlohmann::json line = {
            {"kind", report.kind == VarnelReport::Kind::Progression ? "progression" : "design"},
            {"name", report.name},
            {"value", report.value}};
        if (report.kind == VarnelReport::Kind::Progression)
            line["status"] = VarnelProgressionStatusName(report.status);
        out << line.dump() << '\n';
        out.flush();
        if (!out)
            Log::Warning(reportFile + ": an analytics report could not be stored");
    }
    reports.push_back(report);
    for (const auto& l : listeners)
        l(reports.back());
}
