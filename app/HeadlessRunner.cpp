#include "app/HeadlessRunner.h"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>

#include "app/AutoplayBot.h"
#include "app/GameScenes.h"
#include "app/Registration.h"
#include "app/ReplayFile.h"
#include "app/ReplayInput.h"
#include "app/RunSummary.h"
#include "app/TraceHaptics.h"
#include "app/TraceSceneSystem.h"
#include "engine/content/ContentLibrary.h"
#include "engine/content/Trace.h"
#include "engine/content/TraceLogSink.h"
#include "engine/content/TraceWriter.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/haptics/Haptics.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/prefs/PlayerPrefs.h"
#ifdef BOOM_HAS_ENGINE_RENDER
#include "engine/render/RenderSystem.h"
#endif

namespace fs = std::filesystem;
using nlohmann::ordered_json;

namespace {

// A replay runs on a private copy of the recording's stored preferences, so that it neither
// depends on nor changes the player's own data.
class TemporaryDirectory {
public:
    bool Create(std::string& error) {
        std::string pattern = (fs::temp_directory_path() / "boomblade-replay-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            error = "cannot create a temporary data folder for the replay";
            return false;
        }
        path = pattern;
        return true;
    }
    ~TemporaryDirectory() {
        std::error_code ec;
        if (!path.empty())
            fs::remove_all(path, ec);
    }
    std::string path;
};

ordered_json PrefJson(const PrefValue* value) {
    if (!value)
        return nullptr;
    if (const int* i = std::get_if<int>(value))
        return *i;
    if (const float* f = std::get_if<float>(value))
        return *f;
    return std::get<std::string>(*value);
}

}  // namespace

int HeadlessRunner::Run(const HeadlessOptions& given, const fs::path& contentRoot, std::ostream& out,
                        std::ostream& err) {
    HeadlessOptions o = given;
    const bool replaying = !o.replayFile.empty();
    const bool recording = !o.recordFile.empty();
    std::string error;

    ReplayFile replay;
    uint64_t frameCount = o.FrameCount();
    if (replaying) {
        if (!replay.Load(o.replayFile, error)) {
            err << error << "\n";
            return 1;
        }
        o.dt = replay.dt;
        o.seed = replay.seed;
        o.sceneFile = replay.sceneFile;
        const uint64_t recorded = replay.frames.size();
        frameCount = o.frames || o.seconds ? o.FrameCount() : recorded;
        if (frameCount > recorded) {
            err << o.replayFile << ": holds " << recorded << " frames; cannot replay " << frameCount << "\n";
            return 1;
        }
        for (const ScreenshotRequest& s : o.screenshots) {
            if (s.frame > frameCount) {
                err << "--screenshot frame " << s.frame << " is after the last frame (" << frameCount
                    << ")\n";
                return 1;
            }
        }
    }

    RegisterAllTypes();
    // Declared before the engine: the templates it holds must outlive every scene made from them.
    ContentLibrary library(contentRoot);

    std::optional<ScriptedInput> timeline;
    if (!o.inputFile.empty()) {
        timeline = ScriptedInput::Load(o.inputFile, error);
        if (!timeline) {
            err << error << "\n";
            return 1;
        }
    }
    std::ofstream traceStream;
    if (!o.traceFile.empty()) {
        traceStream.open(o.traceFile, std::ios::binary | std::ios::trunc);
        if (!traceStream) {
            err << o.traceFile << ": cannot be written\n";
            return 1;
        }
    }
    TemporaryDirectory replayData;
    std::string dataDir = o.dataDir.empty() ? PlayerPrefs::DefaultDataDir() : o.dataDir;
    if (replaying) {
        if (!replayData.Create(error)) {
            err << error << "\n";
            return 1;
        }
        dataDir = replayData.path;
    }

    Engine engine;
    engine.GetRandom().Seed(o.seed);
    Input& input = engine.AddSystem(std::make_unique<Input>());
    if (replaying) {
        input.AddSource(std::make_shared<ReplayInput>(replay.frames));
    } else if (timeline) {
        input.AddSource(std::make_shared<ScriptedInput>(std::move(*timeline)));
    } else if (o.autoplay) {
        // Its inputs are recorded like a timeline's, so that a replay needs no bot.
        input.AddSource(std::make_shared<AutoplayBot>());
    }
    Haptics& haptics = engine.AddSystem(std::make_unique<Haptics>());
    // The calendar clock moves with the frames, so that a replay sees the moments of its recording.
    Clock& clock = engine.AddSystem(std::make_unique<Clock>());
    const UtcTime clockStart = replaying ? UtcFromTicksSinceYearOne(replay.clockStart) : Clock::SystemNow();
    clock.FollowEngineTime(clockStart);
    PlayerPrefs& prefs = engine.AddSystem(std::make_unique<PlayerPrefs>(dataDir));
    AddGameSystems(engine, dataDir);
    ReplayFile record;
    if (replaying) {
        for (const auto& [key, value] : replay.prefs)
            prefs.Set(key, value);
    } else if (recording) {
        record.seed = o.seed;
        record.dt = o.dt;
        record.sceneFile = o.sceneFile;
        record.clockStart = TicksSinceYearOne(clockStart);
        for (const auto& [key, value] : prefs.Values())
            record.prefs.emplace_back(key, value);
        record.frames.reserve(frameCount);
    }
    AddSimulationSystems(engine);
#ifdef BOOM_HAS_ENGINE_RENDER
    RenderSystem* renderer = nullptr;
    if (!o.screenshots.empty()) {
        RenderOptions options;
        options.mode = RenderOptions::Mode::Offscreen;
        std::unique_ptr<RenderSystem> created = RenderSystem::Create(options, error);
        if (!created) {
            err << "--screenshot: the offscreen renderer cannot start: " << error << "\n";
            return 1;
        }
        renderer = &engine.AddSystem(std::move(created));
    }
#else
    if (!o.screenshots.empty()) {
        err << "--screenshot: this build has no renderer\n";
        return 1;
    }
#endif
    AddInterfaceSystems(engine, false);
    engine.AddSystem(std::make_unique<TraceSceneSystem>());
    if (!GameScenes::Add(engine, library, o.sceneFile, err))
        return 1;

    // The trace starts with the scene load; declared after the engine so that it closes first.
    std::unique_ptr<TraceWriter> writer;
    std::unique_ptr<TraceLogSink> logSink;
    if (traceStream.is_open()) {
        writer = std::make_unique<TraceWriter>(traceStream);
        logSink = std::make_unique<TraceLogSink>();
        haptics.AddDevice(std::make_shared<TraceHaptics>());
        prefs.AddListener(
            [](const std::string& key, const PrefValue* value) { Trace::Prefs(key, PrefJson(value)); });
        ConnectGameTrace(engine);
    }

    engine.LoadSceneImmediately(0);
    bool failed = false;
    uint64_t framesRun = 0;
    for (uint64_t frame = 1; frame <= frameCount && !engine.HasQuit(); ++frame) {
        bool shot = false;
        for (const ScreenshotRequest& s : o.screenshots)
            shot |= s.frame == frame;
        engine.renderingEnabled = shot;
        engine.Tick(static_cast<float>(o.dt));
        framesRun = frame;
        if (recording)
            record.frames.push_back({input.Axes(), input.ButtonPresses()});
        if (writer && !o.watch.empty())
            writer->WriteWatch(engine.ActiveScene(), o.watch);
#ifdef BOOM_HAS_ENGINE_RENDER
        for (const ScreenshotRequest& s : o.screenshots) {
            if (s.frame != frame)
                continue;
            if (!renderer->SaveScreenshot(s.file, error)) {
                err << error << "\n";
                failed = true;
            }
        }
#endif
    }
    engine.renderingEnabled = false;

    RunSummary summary;
    summary.frames = framesRun;
    if (const RunSummary::Provider& provider = RunSummary::GetProvider())
        provider(engine, summary);
    engine.Quit();

    logSink.reset();
    writer.reset();
    if (traceStream.is_open()) {
        traceStream.close();
        if (!traceStream) {
            err << o.traceFile << ": cannot be written\n";
            failed = true;
        }
    }
    if (recording && !record.Save(o.recordFile, error)) {
        err << error << "\n";
        failed = true;
    }
    out << summary.ToJson() << "\n";
    out.flush();
    return failed ? 1 : 0;
}
