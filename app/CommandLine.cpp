/*
 * Turns the argument list into a Command, or into nothing plus an error text. Parse looks at the
 * first argument to choose the mode, handles the short commands and --headless itself, and hands
 * level generation and window options to ParseLevelgen and ParseWindow. The headless branch works
 * in two passes: a loop checks each option on its own, then the rules between options run once all
 * are known, since they may come in any order. File clashes are checked before a Command is
 * returned, so a bad combination is refused before anything is written.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <iterator>

#include "app/AutoplayBot.h"
#include "app/OutputFiles.h"
#include "engine/prefs/PlayerPrefs.h"

namespace {

// Accepts digits alone, and all of the text has to be used: "12x" fails, and so does 2^64, which
// is out of range. The output may already have changed on failure ("12x" leaves 12), so callers
// must look at the return value first.
bool ParseUnsigned(const std::string& text, uint64_t& out) {
    if (text.empty() || text[0] == '+' || text[0] == '-')
        return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// from_chars also reads "inf" and "nan", which the last test refuses. Negative numbers pass, so
// the callers check the range.
bool ParseSeconds(const std::string& text, double& out) {
    if (text.empty())
        return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(out);
}

// Unlike ParseUnsigned this lets a minus through, because level generation seeds may be negative.
bool ParseInt32(const std::string& text, int32_t& out) {
    if (text.empty() || text[0] == '+')
        return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

namespace fs = std::filesystem;
using OutputFiles::Named;

// An output may not be an input, the save or another output: each would be destroyed by the run.
std::string OverwriteConflict(const HeadlessOptions& o) {
    // Each path is paired with the option it came from, so that the message can name both sides of
    // a clash.
    std::vector<Named> inputs, outputs;
    if (!o.inputFile.empty())
        inputs.push_back({"--input", o.inputFile});
    if (!o.replayFile.empty())
        inputs.push_back({"--replay", o.replayFile});
    if (!o.sceneFile.empty())
        inputs.push_back({"--scene", o.sceneFile});
    // The stored preferences count as an input although no option names the file. A replay takes
    // them from its recording, so there the file on disk plays no part.
    if (o.replayFile.empty()) {
        const fs::path data = o.dataDir.empty() ? fs::path(PlayerPrefs::DefaultDataDir()) : fs::path(o.dataDir);
        inputs.push_back({"the stored preferences", (data / "prefs.json").string()});
    }
    if (!o.traceFile.empty())
        outputs.push_back({"--trace", o.traceFile});
    if (!o.recordFile.empty())
        outputs.push_back({"--record", o.recordFile});
    // Screenshots can be many, so the frame number goes into the name to tell them apart.
    for (const ScreenshotRequest& s : o.screenshots)
        outputs.push_back({"--screenshot " + std::to_string(s.frame), s.file});
    // An empty text means no clash.
    return OutputFiles::Clash(inputs, outputs);
}

}  // namespace

// The length of the run in frames. An explicit count wins; seconds are rounded up to whole frames,
// so 0.05 s at a frame time of 0.02 s is 2.5 and gives 3. It is 0 when neither is set, as in a
// replay.
uint64_t HeadlessOptions::FrameCount() const {
    if (frames)
        return *frames;
    if (seconds) {
        // The parser keeps seconds / dt within kMaxFrames, so the cast is exact.
        const double n = std::ceil(*seconds / dt - 1e-9);
        return n <= 0 ? 0 : static_cast<uint64_t>(std::min(n, static_cast<double>(kMaxFrames)));
    }
    return 0;
}

// The limits, defaults and skill names in this text are repeated by hand from the parsing code, so
// a change there needs one here.
const char* CommandLine::Usage() {
    return "usage: boomblade                          play in a window\n"
           "       boomblade --autoplay [SKILL] [--data-dir DIR]   the built-in bot plays in a window\n"
           "       boomblade [--profile FILE] ...      the window, profiled (one JSON line per frame)\n"
           "       boomblade validate [PATH...]       check content files (default: all of the content "
           "folder)\n"
           "       boomblade schema [FILE]            write the JSON Schema of content files (default: stdout)\n"
           "       boomblade --headless [options]     run without a window\n"
           "       boomblade --version                the version and the commit it was built from\n"
           "       boomblade balance [--levels A-B] [--seeds N] [--csv FILE] [--png FILE] [--jobs N]\n"
           "                                          the levels through the bot's skills (docs/balance.md)\n"
           "       boomblade levelgen [TEMPLATE] --seed N [--json FILE] [--png FILE] [--max-size N]\n"
           "                 [--max-order K] [--placement indexed|quadratic]\n"
           "                                          build a generated level headless and show its layout\n"
           "  --data-dir DIR           stored preferences and other data (default: "
           "$XDG_DATA_HOME/boomblade)\n"
           "  --frames N | --seconds S how long to run; the quit step runs at the end\n"
           "  --dt SECONDS             fixed frame time (default 1/60)\n"
           "  --input FILE             input timeline\n"
           "  --autoplay [SKILL]       the built-in bot plays: expert (default), novice, random (the expert,\n"
           "                           its play varied with --seed) or forward (not with --input or --replay)\n"
           "  --record FILE | --replay FILE   record the inputs of a run; replay them\n"
           "  --trace FILE             JSON lines: events and watched objects\n"
           "  --watch NAME[,NAME...]   objects whose placement is traced every frame\n"
           "  --screenshot FRAME:FILE  render that frame offscreen to PNG (repeatable)\n"
           "  --scene FILE             use this file as the game scene (build index 0)\n"
           "  --seed N                 seed the engine's randomness (default 1)\n"
           "  --profile FILE           JSON lines: the time of each step of every frame, allocations, draws\n"
           "  --stress N               play the crowd arena with N chasing enemies (1 ... 5000)\n";
}

// On failure the result is empty and error holds the reason; on success error is left alone.
std::optional<Command> CommandLine::Parse(const std::vector<std::string>& args, std::string& error) {
    Command command;
    // No arguments give a default Command with its kind untouched, the same kind that ParseWindow
    // returns.
    if (args.empty())
        return command;
    const bool help = args[0] == "--help" || args[0] == "-h" || args[0] == "help";
    if (help || args[0] == "--version") {
        if (args.size() > 1) {
            error = "'" + args[0] + "' takes no arguments";
            return std::nullopt;
        }
        command.kind = help ? Command::Kind::Help : Command::Kind::Version;
        return command;
    }
    if (args[0] == "validate") {
        command.kind = Command::Kind::Validate;
        for (size_t i = 1; i < args.size(); ++i) {
            // Anything with a leading dash is taken for an option, and validate has none. No paths
            // at all is valid and leaves the list empty.
            if (args[i].starts_with("-")) {
                error = "validate: unknown option '" + args[i] + "'";
                return std::nullopt;
            }
            command.validatePaths.push_back(args[i]);
        }
        return command;
    }
    if (args[0] == "schema") {
        command.kind = Command::Kind::Schema;
        // At most one argument may follow, and it may be neither empty nor look like an option.
        // Without it schemaFile stays empty.
        if (args.size() > 2 || (args.size() == 2 && (args[1].empty() || args[1].starts_with("-")))) {
            error = "schema: expected at most one output FILE";
            return std::nullopt;
        }
        if (args.size() == 2)
            command.schemaFile = args[1];
        return command;
    }
    if (args[0] == "levelgen")
        return ParseLevelgen(args, error);
    // The window has no command word of its own, so it is recognised by its options standing
    // first.
    if (args[0] == "--autoplay" || args[0] == "--data-dir" || args[0] == "--profile")
        return ParseWindow(args, error);
    if (args[0] != "--headless") {
        error = "unknown command or option '" + args[0] + "'";
        return std::nullopt;
    }
    command.kind = Command::Kind::Headless;
    HeadlessOptions& o = command.headless;
    // Indexed by the position in kWithValue below, whose 14 entries fit in the 16 places. A longer
    // list must not outgrow it.
    bool seen[16] = {};
    std::string secondsText;
    const auto fail = [&](const std::string& what) {
        error = what;
        return std::nullopt;
    };
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& option = args[i];
        // Handled apart from the table because its value is optional, while every option in the
        // table requires one.
        if (option == "--autoplay") {
            if (o.autoplay)
                return fail("--autoplay is given twice");
            o.autoplay = true;
            if (!ParseSkill(args, i, o.autoplaySkill, error))
                return std::nullopt;
            o.autoplayRandom = o.autoplaySkill == "random";
            continue;
        }
        // The position in this list is the case label in the switch below. A new option belongs at
        // the end; inserting one in the middle would shift the labels and the exception for index
        // 9. The loop bound 14 has to grow with the list.
        static const char* const kWithValue[] = {"--data-dir", "--frames",     "--seconds", "--dt",
                                                 "--input",    "--record",     "--replay",  "--trace",
                                                 "--watch",    "--screenshot", "--scene",   "--seed",
                                                 "--profile",  "--stress"};
        int which = -1;
        for (int k = 0; k < 14; ++k) {
            if (option == kWithValue[k])
                which = k;
        }
        if (which < 0)
            return fail("unknown option '" + option + "'");
        // The value is whatever comes next, even if it starts with a dash; each case decides
        // whether it makes sense.
        if (i + 1 >= args.size())
            return fail(option + " needs a value");
        const std::string& value = args[++i];
        if (value.empty())
            return fail(option + " needs a value");
        // Index 9 is --screenshot, the one option of the table that may be repeated.
        if (which != 9 && seen[which])
            return fail(option + " is given twice");
        seen[which] = true;
        switch (which) {
            case 0:
                o.dataDir = value;
                break;
            case 1: {
                uint64_t n = 0;
                // The upper limit is checked here for --frames; for --seconds it has to wait until
                // the frame time is known.
                if (!ParseUnsigned(value, n) || n == 0 || n > HeadlessOptions::kMaxFrames)
                    return fail("--frames expects a whole number of frames, 1 … " +
                                std::to_string(HeadlessOptions::kMaxFrames) + ", not '" + value + "'");
                o.frames = n;
                break;
            }
            case 2: {
                double s = 0;
                if (!ParseSeconds(value, s) || s <= 0)
                    return fail("--seconds expects a number of seconds above 0, not '" + value + "'");
                o.seconds = s;
                // Kept as typed, so that the later message about too many frames shows the user's
                // own text.
                secondsText = value;
                break;
            }
            case 3: {
                double dt = 0;
                if (!ParseSeconds(value, dt) || dt < HeadlessOptions::kMinDt || dt > 1.0 / 3.0)
                    return fail("--dt expects a frame time in seconds, 0.0001 … 1/3, not '" + value + "'");
                o.dt = dt;
                // Remembered apart from the value, because a replay must refuse --dt even when it
                // equals the default.
                o.dtGiven = true;
                break;
            }
            case 4:
                o.inputFile = value;
                break;
            case 5:
                o.recordFile = value;
                break;
            case 6:
                o.replayFile = value;
                break;
            case 7:
                o.traceFile = value;
                break;
            case 8: {
                // Cuts the value at its commas: "a,b" gives "a" from position 0, then "b" from
                // position 2. Empty names are refused, so "a,", ",a" and "a,,b" all fail.
                size_t start = 0;
                while (true) {
                    const size_t comma = value.find(',', start);
                    const std::string name =
                        value.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
                    if (name.empty())
                        return fail("--watch expects object names separated by commas, not '" + value + "'");
                    o.watch.push_back(name);
                    if (comma == std::string::npos)
                        break;
                    start = comma + 1;
                }
                break;
            }
            case 9: {
                // The first colon separates, so the file name may contain more: "120:out:1.png" is
                // frame 120 and file "out:1.png". Frames count from 1, and a missing file name is
                // an error.
                const size_t colon = value.find(':');
                ScreenshotRequest shot;
                if (colon == std::string::npos || !ParseUnsigned(value.substr(0, colon), shot.frame) ||
                    shot.frame == 0 || colon + 1 >= value.size())
                    return fail("--screenshot expects FRAME:FILE with FRAME 1 or more, not '" + value + "'");
                shot.file = value.substr(colon + 1);
                o.screenshots.push_back(shot);
                break;
            }
            case 10:
                o.sceneFile = value;
                break;
            case 11:
                // 0 is a valid seed, so seedGiven is what tells a given seed from the default.
                if (!ParseUnsigned(value, o.seed))
                    return fail("--seed expects a whole number 0 … 2^64-1, not '" + value + "'");
                o.seedGiven = true;
                break;
            case 12:
                o.profileFile = value;
                break;
            case 13: {
                uint64_t n = 0;
                if (!ParseUnsigned(value, n) || n == 0 || n > 5000)
                    return fail("--stress expects a number of enemies 1 ... 5000, not '" + value + "'");
                // The limit of 5000 makes the narrowing to int lossless. 0 is refused above, so a
                // nonzero stress means the arena was asked for.
                o.stress = static_cast<int>(n);
                break;
            }
        }
    }
    // From here on the rules concern several options together, which is why they stand after the
    // loop.
    if (o.frames && o.seconds)
        return fail("give --frames or --seconds, not both");
    // Uses the final frame time, whichever order --dt and --seconds came in. The negated
    // comparison also refuses a quotient that is not a number, and one that overflowed to
    // infinity, as with 1e308 seconds.
    if (o.seconds && !(*o.seconds / o.dt <= static_cast<double>(HeadlessOptions::kMaxFrames)))
        return fail("--seconds " + secondsText + " at a frame time of " + std::to_string(o.dt) + " s is more than " +
                    std::to_string(HeadlessOptions::kMaxFrames) + " frames");
    if (!o.recordFile.empty() && !o.replayFile.empty())
        return fail("give --record or --replay, not both");
    // Both would supply the input of the same run.
    if (o.autoplay && !o.inputFile.empty())
        return fail("give --autoplay or --input, not both");
    if (o.autoplay && !o.replayFile.empty())
        return fail("give --autoplay or --replay, not both: a replay plays the recorded inputs");
    // A recording keeps the stored preferences and the scene, not the arena: its replay would differ.
    if (o.stress && (!o.replayFile.empty() || !o.sceneFile.empty() || !o.recordFile.empty()))
        return fail("--stress plays its own arena: not with --replay, --record or --scene");
    if (!o.replayFile.empty()) {
        // A replay takes these from its recording, so that it runs exactly as recorded.
        if (o.dtGiven || o.seedGiven || !o.inputFile.empty() || !o.sceneFile.empty() || !o.dataDir.empty())
            return fail(
                "--replay takes --dt, --seed, --input, --scene and the stored preferences from the "
                "recording");
    } else if (!o.frames && !o.seconds) {
        // A replay may go without a length; any other headless run needs one, or it would have 0
        // frames.
        return fail("--headless needs --frames N or --seconds S");
    }
    // Needs the complete set of files, and the choice between replay and normal run, so it cannot
    // be done while options are still being read.
    if (const std::string conflict = OverwriteConflict(o); !conflict.empty())
        return fail(conflict);
    for (const ScreenshotRequest& s : o.screenshots) {
        // One second at 1/60 s is 60 frames, so frame 61 is refused. In a replay the length is not
        // known from the command line, and the check is skipped.
        if (o.replayFile.empty() && s.frame > o.FrameCount())
            return fail("--screenshot frame " + std::to_string(s.frame) + " is after the last frame (" +
                        std::to_string(o.FrameCount()) + ")");
    }
    return command;
}

// Arguments without a leading dash are the template, at most one and in any position; the rest are
// options with a value. The template is optional, the seed is not.
std::optional<Command> CommandLine::ParseLevelgen(const std::vector<std::string>& args, std::string& error) {
    Command command;
    command.kind = Command::Kind::Levelgen;
    LevelgenOptions& o = command.levelgen;
    bool seedGiven = false, placementGiven = false;
    const auto fail = [&](const std::string& what) {
        error = "levelgen: " + what;
        return std::nullopt;
    };
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& option = args[i];
        if (!option.starts_with("-")) {
            if (!o.templatePath.empty())
                return fail("one level template only, not also '" + option + "'");
            o.templatePath = option;
            continue;
        }
        static const char* const kOptions[] = {"--seed", "--json", "--png", "--max-size", "--max-order", "--placement"};
        const auto known = std::find(std::begin(kOptions), std::end(kOptions), option);
        if (known == std::end(kOptions))
            return fail("unknown option '" + option + "'");
        if (i + 1 >= args.size() || args[i + 1].empty())
            return fail(option + " needs a value");
        const std::string& value = args[++i];
        int32_t number = 0;
        // Tried on every value, but the result matters to the numeric options alone, so a file
        // named "5" is fine for --json.
        const bool isNumber = ParseInt32(value, number);
        bool repeated = false;
        if (option == "--seed") {
            if (!isNumber)
                return fail("--seed expects a whole number -2147483648 … 2147483647, not '" + value + "'");
            // The old flag is read before it is set; in the other order the first --seed would
            // already count as a repeat.
            repeated = seedGiven;
            seedGiven = true;
            o.seed = number;
        } else if (option == "--json" || option == "--png") {
            std::string& file = option == "--json" ? o.jsonFile : o.pngFile;
            // Values are never empty at this point, so a filled name proves that the option was
            // given before.
            repeated = !file.empty();
            file = value;
        } else if (option == "--max-size" || option == "--max-order") {
            // Below 1 the generator places its first section and nothing more: a typo, not a level.
            if (!isNumber || number < 1)
                return fail(option + " expects a whole number 1 … 2147483647, not '" + value + "'");
            // The limits are optional values, so "not given" stays distinct from any number. This
            // also serves as the check for repeats.
            std::optional<int32_t>& limit = option == "--max-size" ? o.maxSize : o.maxOrder;
            repeated = limit.has_value();
            limit = number;
        } else {
            if (value != "indexed" && value != "quadratic")
                return fail("--placement expects indexed or quadratic, not '" + value + "'");
            repeated = placementGiven;
            placementGiven = true;
            o.quadratic = value == "quadratic";
        }
        // One check for all branches. The new value is already stored by then, which does not
        // matter because the whole command is dropped.
        if (repeated)
            return fail(option + " is given twice");
    }
    // Level generation has no default seed, unlike a headless run; the flag is needed because 0
    // and negative numbers are valid seeds.
    if (!seedGiven)
        return fail("--seed N is needed");
    if (!o.jsonFile.empty() && !o.pngFile.empty()) {
        if (const std::string clash = OutputFiles::Clash({}, {{"--json", o.jsonFile}, {"--png", o.pngFile}});
            !clash.empty())
            return fail(clash);
    }
    return command;
}

// Reads the optional word after --autoplay. On entry i is at --autoplay itself, and it moves on
// only if a skill is taken, so the caller's loop continues at the right argument in both cases.
bool CommandLine::ParseSkill(const std::vector<std::string>& args, size_t& i, std::string& skill,
                             std::string& error) {
    // At the end of the line, or before another option as in "--autoplay --frames 60", no skill
    // was given. That is a success, and skill keeps the default it came with.
    if (i + 1 >= args.size() || args[i + 1].starts_with("-"))
        return true;
    // Checked before i moves. Any word without a dash is taken for a skill, so a misspelt one is
    // reported here with the list of valid names.
    if (!AutoplayBot::SkillNamed(args[i + 1])) {
        error = "--autoplay takes expert, novice, random or forward, not '" + args[i + 1] + "'";
        return false;
    }
    skill = args[++i];
    return true;
}

// Starts at index 0, as the first argument is already an option and not a command word. The kind
// of the command is left at its default.
std::optional<Command> CommandLine::ParseWindow(const std::vector<std::string>& args, std::string& error) {
    Command command;
    for (size_t i = 0; i < args.size(); ++i) {
        // The second half of each condition is false once the option has been seen, so a repeat
        // falls through to the last branch and gets the same message as an unknown option.
        if (args[i] == "--autoplay" && !command.windowAutoplay) {
            command.windowAutoplay = true;
            if (!ParseSkill(args, i, command.windowAutoplaySkill, error))
                return std::nullopt;
        } else if (args[i] == "--data-dir" && command.windowDataDir.empty()) {
            // An empty value is refused because an empty string stands for "not given" in the
            // condition above.
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                error = "--data-dir needs a value";
                return std::nullopt;
            }
            command.windowDataDir = args[++i];
        } else if (args[i] == "--profile" && command.profileFile.empty()) {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                error = "--profile needs a value";
                return std::nullopt;
            }
            command.profileFile = args[++i];
        } else {
            error = "the window takes --autoplay and --data-dir DIR once each and --profile FILE once, not '" + args[i] +
                    "'";
            return std::nullopt;
        }
    }
    return command;
}
