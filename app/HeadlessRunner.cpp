#include "app/HeadlessRunner.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>

#include "app/AutoplayBot.h"
#include "app/FrameProfileWriter.h"
#include "flow/GameManager.h"
#include "app/GameAssembly.h"
#include "app/GameScenes.h"
#include "app/Registration.h"
#include "app/ReplayFile.h"
#include "app/ReplayInput.h"
#include "app/RunSummary.h"
#include "app/TraceAudio.h"
#include "engine/audio/Audio.h"
#include "app/TraceHaptics.h"
#include "app/TraceSceneSystem.h"
#include "engine/content/ContentLibrary.h"
#include "engine/content/Trace.h"
#include "engine/content/TraceLogSink.h"
#include "engine/content/TraceWriter.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/StartTimes.h"
#include "engine/core/Cloner.h"
#include "flow/GameManager.h"
#include "flow/LevelManager.h"
#include "engine/haptics/Haptics.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/prefs/DataFolderLock.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RendererStart.h"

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

// A "prefs" line: the value as stored (null: deleted), written without a JSON document.
void TracePref(std::string_view key, const PrefValue* value) {
    if (!value)
        Trace::Line("prefs", {{"key", key}, {"value", nullptr}});
    else if (const int* i = std::get_if<int>(value))
        Trace::Line("prefs", {{"key", key}, {"value", *i}});
    else if (const float* f = std::get_if<float>(value))
        Trace::Line("prefs", {{"key", key}, {"value", static_cast<double>(*f)}});
    else
        Trace::Line("prefs", {{"key", key}, {"value", std::string_view(std::get<std::string>(*value))}});
}

// One headless run, step by step. Every step before PlayFrames may refuse the run (false, with the
// reason written to err); nothing has been played then. The members are declared in the order
// they must outlive each other: the templates of the library outlive every scene of the engine,
// and the trace writer closes before the engine goes.
class HeadlessRun {
public:
    HeadlessRun(const HeadlessOptions& given, const fs::path& contentRoot, std::ostream& out,
                std::ostream& err)
        : o(given), out(out), err(err), library(contentRoot) {}

    int Execute() {
        RegisterAllTypes();
        if (!RecordableScene())
            return 2;
        if (!LoadReplay() || !OpenFiles())
            return 1;
        StartRenderer();
        if (!AddScenes())
            return 1;
        StartTimes::Mark("content");
        if (!Assemble() || !PrepareStress())
            return 1;
        StartTimes::Mark("systems");
        ConnectTrace();
        if (!StartScene())
            return 1;
        PlayFrames();
        return Finish() ? 0 : 1;
    }

private:
    bool Refuse(const std::string& why) {
        err << why << "\n";
        return false;
    }

    // A replay may name only a scene of the content folder (see LoadReplay), so a recording of any
    // other scene is refused before anything is written, rather than made and then refused.
    bool RecordableScene() {
        std::string what;
        if (!Recording() || o.sceneFile.empty() || library.Root().ContentPathOf(o.sceneFile, what))
            return true;
        return Refuse("--record: the scene '" + o.sceneFile + "' is not a file of the content folder (" + what +
                      "); a recording can be replayed only from a scene inside it");
    }

    // A replay brings its own frame time, seed, scene and frame count.
    bool LoadReplay() {
        frameCount = o.FrameCount();
        if (o.replayFile.empty())
            return true;
        std::string error;
        if (!replay.Load(o.replayFile, error))
            return Refuse(error);
        o.dt = replay.dt;
        o.seed = replay.seed;
        o.sceneFile = replay.sceneFile;
        // A replay is a file from elsewhere: the scene it names must be game content, not any file
        // of the machine.
        std::string what;
        if (!o.sceneFile.empty() && !library.Root().ContentPathOf(o.sceneFile, what))
            return Refuse(o.replayFile + ": /scene: '" + o.sceneFile + "' is not a file of the content folder (" +
                          what + ")");
        const uint64_t recorded = replay.frames.size();
        frameCount = o.frames || o.seconds ? o.FrameCount() : recorded;
        if (frameCount > recorded) {
            return Refuse(o.replayFile + ": holds " + std::to_string(recorded) + " frames; cannot replay " +
                          std::to_string(frameCount));
        }
        for (const ScreenshotRequest& s : o.screenshots) {
            if (s.frame > frameCount) {
                return Refuse("--screenshot frame " + std::to_string(s.frame) + " is after the last frame (" +
                              std::to_string(frameCount) + ")");
            }
        }
        return true;
    }

    // The input timeline, the trace file and the data folder, before anything runs.
    bool OpenFiles() {
        std::string error;
        if (!o.inputFile.empty()) {
            timeline = ScriptedInput::Load(o.inputFile, error);
            if (!timeline)
                return Refuse(error);
        }
        if (!o.traceFile.empty()) {
            traceStream.open(o.traceFile, std::ios::binary | std::ios::trunc);
            if (!traceStream)
                return Refuse(o.traceFile + ": cannot be written");
        }
        dataDir = o.dataDir.empty() ? PlayerPrefs::DefaultDataDir() : o.dataDir;
        if (!o.profileFile.empty() && !profiler.Open(o.profileFile, engine, error))
            return Refuse(error);
        // A stress run plays as a fresh player would, on data of its own.
        if (Replaying() || o.stress) {
            if (!replayData.Create(error))
                return Refuse(error);
            dataDir = replayData.path;
        }
        if (!dataLock.Acquire(dataDir, error))
            return Refuse(error);
        return true;
    }

    // For screenshots, an offscreen renderer, made while the content loads (RendererStart).
    void StartRenderer() {
        if (o.screenshots.empty())
            return;
        RenderOptions options;
        options.mode = RenderOptions::Mode::Offscreen;
        starting = std::make_unique<RendererStart>(options);
    }

    // The game's systems (the same order as the window's), the run's input source and the renderer.
    bool Assemble() {
        AssemblyOptions assembly;
        assembly.dataDir = dataDir;
        assembly.sendReports = !Replaying();
        engine.GetRandom().Seed(o.seed);
        // Without the renderer, which is still starting: it joins in StartScene.
        const GameSystems& systems = game.emplace(AssembleGame(engine, std::move(assembly)));
        input = &systems.input;
        haptics = &systems.haptics;
        audio = &systems.audio;
        prefs = &systems.prefs;
        // The calendar clock moves with the frames, so that a replay sees the moments of its recording.
        const UtcTime clockStart =
            Replaying() ? UtcFromTicksSinceYearOne(replay.clockStart) : Clock::SystemNow();
        systems.clock.FollowEngineTime(clockStart);
        engine.AddSystem(std::make_unique<TraceSceneSystem>());
        if (Replaying()) {
            input->AddSource(std::make_shared<ReplayInput>(replay.frames));
            for (const auto& [key, value] : replay.prefs)
                prefs->Set(key, value);
        } else if (timeline) {
            input->AddSource(std::make_shared<ScriptedInput>(std::move(*timeline)));
        } else if (o.autoplay) {
            // Its inputs are recorded like a timeline's, so that a replay needs no bot.
            const std::string skill = o.autoplayRandom ? "random" : o.autoplaySkill;
            bot = std::make_shared<AutoplayBot>(AutoplayBot::SkillNamed(skill).value_or(AutoplayBot::Expert()), o.seed);
            input->AddSource(bot);
        }
        if (Recording()) {
            record.seed = o.seed;
            record.dt = o.dt;
            record.sceneFile = o.sceneFile;
            record.clockStart = TicksSinceYearOne(clockStart);
            for (const auto& [key, value] : prefs->Values())
                record.prefs.emplace_back(key, value);
            record.frames.reserve(frameCount);
        }
        return true;
    }

    // The crowd arena (content/levels/StressArena.prefab.json) with its one enemy copied into a grid
    // of o.stress ahead of the player, two units apart, placed in place of the stored level.
    bool PrepareStress() {
        if (!o.stress)
            return true;
        std::vector<ContentError> errors;
        arena = library.LoadTemplate(kStressArena, errors);
        Transform* crowd = arena ? arena->transform().Find("Crowd") : nullptr;
        Transform* enemy0 = crowd ? crowd->Find("Enemy0") : nullptr;
        GameObject* first = enemy0 ? &enemy0->gameObject() : nullptr;
        if (!first) {
            for (const ContentError& e : errors)
                err << e.ToString() << "\n";
            return Refuse(std::string(kStressArena) + ": the arena with its Crowd/Enemy0 cannot be loaded");
        }
        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(o.stress))));
        for (int i = 0; i < o.stress; ++i) {
            const glm::vec3 at(2.0f * static_cast<float>(i % side) - static_cast<float>(side - 1), 0.0f,
                               2.0f * static_cast<float>(i / side));
            GameObject& enemy =
                i == 0 ? *first : Cloner::Clone(*first, *first->GetScene(), crowd, false);
            enemy.transform().SetLocalPosition(at);
        }
        prefs->Set("LevelTemporary", 1);  // a numbered level: no tutorial
        return true;
    }

    bool AddScenes() {
        if (!o.stress)
            return GameScenes::Add(engine, library, o.sceneFile, err);
        return GameScenes::Add(engine, library, o.sceneFile, err, [this](Scene& scene) {
            scene.ForEachObject([this](GameObject& go) {
                if (auto* levels = go.GetComponent<LevelManager>())
                    levels->levels = {Ref<GameObject>(arena)};
                if (auto* manager = go.GetComponent<GameManager>())
                    manager->autoStart = true;
            });
        });
    }

    // The trace starts with the scene load.
    void ConnectTrace() {
        if (!traceStream.is_open())
            return;
        writer = std::make_unique<TraceWriter>(traceStream);
        logSink = std::make_unique<TraceLogSink>();
        haptics->AddDevice(std::make_shared<TraceHaptics>());
        audio->AddOutput(std::make_shared<TraceAudio>());
        prefs->AddListener(
            [](const std::string& key, const PrefValue* value) { TracePref(key, value); });
        ConnectGameTrace(engine);
    }

    // The first scene's creation steps while the renderer may still be starting (they make no GL
    // call: what the scene does with a renderer is done when it joins), then the renderer added.
    bool StartScene() {
        engine.LoadSceneImmediately(0);
        StartTimes::Mark("scene");
        if (!starting)
            return true;
        std::string error;
        std::unique_ptr<RenderSystem> started = starting->Finish(error);
        if (!started)
            return Refuse("--screenshot: the offscreen renderer cannot start: " + error);
        renderer = &AddRendererLater(engine, *game, std::move(started));
        StartTimes::Mark("renderer");
        return true;
    }

    void PlayFrames() {
        for (uint64_t frame = 1; frame <= frameCount && !engine.HasQuit(); ++frame) {
            engine.renderingEnabled = ScreenshotAt(frame);
            profiler.BeginFrame();
            engine.Tick(static_cast<float>(o.dt));
            profiler.EndFrame(frame, renderer);
            framesRun = frame;
            if (Recording())
                record.frames.push_back({input->Axes(), input->ButtonPresses()});
            if (writer && !o.watch.empty())
                writer->WriteWatch(engine.ActiveScene(), o.watch);
            if (frame == 1)
                StartTimes::Mark("first frame");
            SaveScreenshots(frame);
            if (frame == 1 && !o.screenshots.empty())
                StartTimes::Mark("screenshot");
            if (o.stopAtEnd && PlayEnded())
                break;
        }
        engine.renderingEnabled = false;
    }

    static bool PlayEnded() {
        const GameManager* session = GameManager::Instance.Get();
        return session && session->IsGameFinished();
    }

    bool ScreenshotAt(uint64_t frame) const {
        for (const ScreenshotRequest& s : o.screenshots) {
            if (s.frame == frame)
                return true;
        }
        return false;
    }

    void SaveScreenshots(uint64_t frame) {
        for (const ScreenshotRequest& s : o.screenshots) {
            std::string error;
            if (s.frame == frame && !renderer->SaveScreenshot(s.file, error)) {
                err << error << "\n";
                failed = true;
            }
        }
    }

    // The summary (while the game scene still exists), the quit step, then the files; the summary
    // is the last line on out. False when an output file could not be written.
    bool Finish() {
        RunSummary summary;
        summary.frames = framesRun;
        if (const RunSummary::Provider& provider = RunSummary::GetProvider())
            provider(engine, summary);
        engine.Quit();

        if (!profiler.Close())
            failed |= !Refuse(o.profileFile + ": cannot be written");
        logSink.reset();
        writer.reset();
        if (traceStream.is_open()) {
            traceStream.close();
            if (!traceStream)
                failed |= !Refuse(o.traceFile + ": cannot be written");
        }
        std::string error;
        if (Recording() && !record.Save(o.recordFile, error))
            failed |= !Refuse(error);
        // The error itself is in the log; the run must not look like a success.
        if (prefs->SaveFailed())
            failed |= !Refuse(prefs->FilePath() + ": progress could not be saved");
        out << summary.ToJson() << "\n";
        out.flush();
        StartTimes::Mark("quit");
        return !failed;
    }

    static constexpr const char* kStressArena = "levels/StressArena.prefab.json";

    bool Replaying() const { return !o.replayFile.empty(); }
    bool Recording() const { return !o.recordFile.empty(); }

    HeadlessOptions o;
    std::ostream& out;
    std::ostream& err;
    ReplayFile replay;
    uint64_t frameCount = 0;
    ContentLibrary library;
    std::optional<ScriptedInput> timeline;
    std::ofstream traceStream;
    TemporaryDirectory replayData;
    std::string dataDir;
    DataFolderLock dataLock;
    Engine engine;
    std::unique_ptr<RendererStart> starting;  // after the engine: a start never finished ends first
    std::optional<GameSystems> game;
    Input* input = nullptr;
    Haptics* haptics = nullptr;
    Audio* audio = nullptr;
    PlayerPrefs* prefs = nullptr;
    RenderSystem* renderer = nullptr;
    GameObject* arena = nullptr;  // the stress run's level template, held by the library
    FrameProfileWriter profiler;  // after the engine: it lets go of the engine first
    std::unique_ptr<TraceWriter> writer;
    std::unique_ptr<TraceLogSink> logSink;
    ReplayFile record;
    uint64_t framesRun = 0;
    std::shared_ptr<AutoplayBot> bot;
    bool failed = false;
};

}  // namespace

int HeadlessRunner::Run(const HeadlessOptions& options, const fs::path& contentRoot, std::ostream& out,
                        std::ostream& err) {
    return HeadlessRun(options, contentRoot, out, err).Execute();
}
