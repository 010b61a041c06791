#pragma once
// The command line (docs/cli.md):
//   boomblade                          play in a window
//   boomblade validate [PATH...]       check content files
//   boomblade schema [FILE]            the JSON Schema of content files
//   boomblade --headless [options]     run without a window
//   boomblade --version                the version and the commit it was built from
// Parsing checks every option and value, and refuses an output that would overwrite an input, the
// save or another output; nothing is opened or read here.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct ScreenshotRequest {
    uint64_t frame = 0;  // 1 = the first frame
    std::string file;
};

struct HeadlessOptions {
    // A billion frames is half a year of play at 60 frames a second: more is a mistake, not a run.
    static constexpr uint64_t kMaxFrames = 1'000'000'000;
    static constexpr double kMinDt = 0.0001;
    std::string dataDir;             // empty: PlayerPrefs::DefaultDataDir()
    std::optional<uint64_t> frames;  // --frames, or --seconds turned into frames
    std::optional<double> seconds;
    double dt = 1.0 / 60.0;
    bool dtGiven = false;
    std::string inputFile;
    bool autoplay = false;  // --autoplay [expert|novice|random|forward]: the bot plays (app/AutoplayBot.h)
    std::string autoplaySkill = "expert";
    bool autoplayRandom = false;  // --autoplay random: the expert, its play varied with --seed
    std::string recordFile;
    std::string replayFile;
    std::string traceFile;
    std::vector<std::string> watch;
    std::vector<ScreenshotRequest> screenshots;
    std::string sceneFile;
    uint64_t seed = 1;
    bool seedGiven = false;
    std::string profileFile;  // --profile: one JSON line per frame (app/FrameProfileWriter.h)
    int stress = 0;           // --stress N: the crowd arena with N chasing enemies (0: the game as stored)
    // Ends the run with the frame in which the play is won or lost (`boomblade balance`).
    bool stopAtEnd = false;

    // The number of frames to run: --frames, or ceil(--seconds / dt).
    uint64_t FrameCount() const;
};

// boomblade levelgen [TEMPLATE] --seed N [--json FILE] [--png FILE] [--max-size N] [--max-order K]
//                   [--placement indexed|quadratic]
struct LevelgenOptions {
    std::string templatePath;  // empty: the game's first level template that carries a generator
    int32_t seed = 0;
    std::string jsonFile;
    std::string pngFile;
    std::optional<int32_t> maxSize;
    std::optional<int32_t> maxOrder;
    bool quadratic = false;
};

struct Command {
    enum class Kind { Window, Validate, Schema, Headless, Help, Version, Levelgen };
    Kind kind = Kind::Window;
    HeadlessOptions headless;
    std::vector<std::string> validatePaths;
    std::string schemaFile;  // empty: stdout
    LevelgenOptions levelgen;
    // The window: `boomblade [--autoplay] [--data-dir DIR]`.
    bool windowAutoplay = false;
    std::string profileFile;  // --profile FILE: the window's frames, as headless ones
    std::string windowAutoplaySkill = "expert";
    std::string windowDataDir;
};

class CommandLine {
public:
    // The command, or nullopt with error set to one line naming the option and what was wrong.
    static std::optional<Command> Parse(const std::vector<std::string>& args, std::string& error);
    static const char* Usage();

private:
    static std::optional<Command> ParseWindow(const std::vector<std::string>& args, std::string& error);
    static std::optional<Command> ParseLevelgen(const std::vector<std::string>& args, std::string& error);
    // The skill word after --autoplay at args[i], if one is there (i moves past it); false with error
    // set for an unknown one.
    static bool ParseSkill(const std::vector<std::string>& args, size_t& i, std::string& skill, std::string& error);
};
