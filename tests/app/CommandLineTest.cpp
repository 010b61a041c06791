/*
 * Feeds argument lists to the command line parser and checks the command it returns, or the reason
 * it gives for refusing. Nothing is launched here: a test ends at the parsed options or at the
 * error text. Good lists are checked field by field, with limits such as the largest seed among
 * them. Bad ones sit in tables that pair the arguments with a piece of the message a user has to
 * see. The balance command has a parser and an options type of its own, so it is tested separately
 * with the same two kinds of check.
 */
#include <gtest/gtest.h>

#include <limits>

#include "app/BalanceTool.h"
#include "app/CommandLine.h"

namespace {

// Taking the vector by value lets a test write its arguments as a plain braced list of literals.
// On refusal the result is empty and the reason is in error, so tests print error when a parse
// that should succeed does not.
std::optional<Command> Parse(std::vector<std::string> args, std::string& error) {
    return CommandLine::Parse(args, error);
}

// One refused argument list. The expected text is searched for inside the message, so it can be a
// short fragment when the rest of the wording does not matter to the case.
struct BadCase {
    std::vector<std::string> args;
    const char* expected;
};

}  // namespace

TEST(CommandLineTest, HeadlessOptionsAreReadWithTheirValues) {
    std::string error;
    // Nearly the full set of headless options in one list, two of them at their limits: the seed
    // is 2^64-1, the largest unsigned 64-bit value, and the second screenshot asks for frame 40,
    // which is the last frame of 2 s at 0.05 s. A screenshot one frame later would be refused, as
    // the table of bad values shows with frame 6 of 5.
    const auto c = Parse({"--headless",
                          "--data-dir",
                          "d",
                          "--seconds",
                          "2",
                          "--dt",
                          "0.05",
                          "--input",
                          "in.json",
                          "--record",
                          "r.json",
                          "--trace",
                          "t.jsonl",
                          "--watch",
                          "Player,Saber",
                          "--screenshot",
                          "3:a.png",
                          "--screenshot",
                          "40:b.png",
                          "--scene",
                          "s.json",
                          "--seed",
                          "18446744073709551615"},
                         error);
    // This has to be an ASSERT: the lines below read through the optional, and an EXPECT would go
    // on into an empty one.
    ASSERT_TRUE(c) << error;
    ASSERT_EQ(c->kind, Command::Kind::Headless);
    const HeadlessOptions& o = c->headless;
    EXPECT_EQ(o.dataDir, "d");
    EXPECT_EQ(o.FrameCount(), 40u);  // 2 s at 0.05 s a frame
    EXPECT_DOUBLE_EQ(o.dt, 0.05);
    EXPECT_EQ(o.inputFile, "in.json");
    EXPECT_EQ(o.recordFile, "r.json");
    EXPECT_EQ(o.traceFile, "t.jsonl");
    // The comma-separated word becomes one entry per name, in the order given. An empty name, as
    // in "A,,B", is refused instead of being dropped.
    EXPECT_EQ(o.watch, (std::vector<std::string>{"Player", "Saber"}));
    ASSERT_EQ(o.screenshots.size(), 2u);
    // A repeated --screenshot adds to the list in order, unlike --frames or --seed, where a second
    // one is an error. Index 1 is therefore "40:b.png", split at the colon into frame and file.
    EXPECT_EQ(o.screenshots[1].frame, 40u);
    EXPECT_EQ(o.screenshots[1].file, "b.png");
    EXPECT_EQ(o.sceneFile, "s.json");
    EXPECT_EQ(o.seed, 18446744073709551615ULL);

    // The word after --autoplay is optional. Here the next word is another option, --record, so it
    // must not be swallowed as the bot's mode; in the list with "random" the word does belong to
    // --autoplay and sets the second flag.
    const auto bot = Parse({"--headless", "--seconds", "1", "--autoplay", "--record", "r.json"}, error);
    ASSERT_TRUE(bot) << error;
    EXPECT_TRUE(bot->headless.autoplay);
    EXPECT_FALSE(bot->headless.autoplayRandom);
    // Looks back at the first command, which had no --autoplay, to check that the flag is off by
    // default.
    EXPECT_FALSE(c->headless.autoplay);
    const auto varied = Parse({"--headless", "--seconds", "1", "--autoplay", "random", "--seed", "5"}, error);
    ASSERT_TRUE(varied) << error;
    EXPECT_TRUE(varied->headless.autoplay && varied->headless.autoplayRandom);

    // No --dt is given, so the default frame time applies and the length in seconds has to be
    // turned into a whole number of frames.
    const auto seconds = Parse({"--headless", "--seconds", "1"}, error);
    ASSERT_TRUE(seconds);
    EXPECT_EQ(seconds->headless.FrameCount(), 60u);  // exactly 60 frames of 1/60 s, not 61
    // The words after validate are paths and are collected in a list, so files and folders can be
    // mixed. A word such as --all is refused as an unknown option and not taken for a path.
    const auto v = Parse({"validate", "content/a.json", "content/b"}, error);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->kind, Command::Kind::Validate);
    EXPECT_EQ(v->validatePaths.size(), 2u);
    const auto schema = Parse({"schema", "out/content.schema.json"}, error);
    ASSERT_TRUE(schema) << error;
    EXPECT_EQ(schema->kind, Command::Kind::Schema);
    EXPECT_EQ(schema->schemaFile, "out/content.schema.json");
    EXPECT_EQ(Parse({"schema"}, error)->schemaFile, "") << "no file: standard output";
    // An empty argument list is valid and means the normal game window, so a plain start of the
    // program needs no options.
    EXPECT_EQ(Parse({}, error)->kind, Command::Kind::Window);
}

TEST(CommandLineTest, HelpAndVersionAreCommandsOfTheirOwn) {
    const std::pair<const char*, Command::Kind> cases[] = {
        {"--help", Command::Kind::Help}, {"-h", Command::Kind::Help}, {"--version", Command::Kind::Version}};
    // The error string is new for each case, so the text printed on a failure belongs to the
    // argument being tried. These words must stand alone: --version followed by another argument
    // is refused.
    for (const auto& [arg, kind] : cases) {
        std::string error;
        const auto c = Parse({arg}, error);
        ASSERT_TRUE(c) << arg << ": " << error;
        EXPECT_EQ(c->kind, kind) << arg;
    }
}

TEST(CommandLineTest, TheWindowTakesTheBotAndADataFolder) {
    std::string error;
    // Without --headless the same option names fill the window's own fields: the bot flag, data
    // folder and profile file are read from the command itself and not from its headless part.
    // Code that reads the headless part for a window run would miss them.
    const auto c = Parse({"--data-dir", "/tmp/d", "--autoplay", "--profile", "p.jsonl"}, error);
    ASSERT_TRUE(c) << error;
    EXPECT_EQ(c->kind, Command::Kind::Window);
    EXPECT_TRUE(c->windowAutoplay);
    EXPECT_EQ(c->windowDataDir, "/tmp/d");
    EXPECT_EQ(c->profileFile, "p.jsonl");
}

TEST(CommandLineTest, AStressRunTakesItsCrowdAndAProfile) {
    std::string error;
    // A stress run still needs its length, hence --frames. The crowd of 1000 lies inside the
    // accepted range of 1 to 5000, and the profile file lands in the headless options this time.
    const auto c = Parse({"--headless", "--stress", "1000", "--frames", "60", "--profile", "p.jsonl"}, error);
    ASSERT_TRUE(c) << error;
    EXPECT_EQ(c->headless.stress, 1000);
    EXPECT_EQ(c->headless.profileFile, "p.jsonl");
}

TEST(CommandLineTest, LevelgenReadsItsTemplateAndOptions) {
    std::string error;
    // The seed here is a signed 32-bit number, unlike the unsigned 64-bit seed of a headless run,
    // so "-2147483648" must be read as a value although it starts with a dash. The other two
    // numbers also sit on their limits: 1 is the smallest size accepted and 2147483647 the largest
    // order.
    const auto c = Parse({"levelgen", "levels/Generated2.prefab.json", "--seed", "-2147483648", "--json", "l.json",
                          "--png", "m.png", "--max-size", "1", "--max-order", "2147483647", "--placement",
                          "quadratic"},
                         error);
    ASSERT_TRUE(c) << error;
    EXPECT_EQ(c->kind, Command::Kind::Levelgen);
    const LevelgenOptions& o = c->levelgen;
    EXPECT_EQ(o.templatePath, "levels/Generated2.prefab.json");
    EXPECT_EQ(o.seed, std::numeric_limits<int32_t>::min());
    EXPECT_EQ(o.jsonFile, "l.json");
    EXPECT_EQ(o.pngFile, "m.png");
    EXPECT_EQ(o.maxSize, 1);
    EXPECT_EQ(o.maxOrder, std::numeric_limits<int32_t>::max());
    EXPECT_TRUE(o.quadratic);
    // The seed is the one thing levelgen insists on. The size limit tests false when it was not
    // given, which cannot be confused with a given value because 0 is refused; an empty template
    // path likewise marks that none was named.
    const auto plain = Parse({"levelgen", "--seed", "7"}, error);
    ASSERT_TRUE(plain) << error;
    EXPECT_EQ(plain->levelgen.templatePath, "");
    EXPECT_FALSE(plain->levelgen.maxSize);
    EXPECT_FALSE(plain->levelgen.quadratic);
}

TEST(CommandLineTest, UnknownOptionsAndBadValuesAreRefusedWithTheReason) {
    // Number cases step just past a limit: 1000000001 frames against a maximum of 1000000000, or
    // seed 2^64 against 2^64-1. The length 4e17 s matters because at 60 frames a second it is
    // 2.4e19 frames, more than 64 bits can hold, and it must still be reported as too long and not
    // wrap to a small count. The overwrite cases spell one file in two ways:
    // "/tmp/d/../d/prefs.json" is "/tmp/d/prefs.json", and "./s.json" is "s.json", so comparing
    // the raw text would let them through.
    const BadCase cases[] = {
        {{"--frames", "10"}, "unknown command or option '--frames'"},
        {{"--headless", "--frames", "10", "--fast"}, "unknown option '--fast'"},
        {{"--headless", "--frames"}, "--frames needs a value"},
        {{"--headless", "--frames", "0"}, "--frames expects a whole number of frames, 1 … 1000000000"},
        {{"--headless", "--frames", "18446744073709551615"}, "--frames expects a whole number of frames, 1 …"},
        {{"--headless", "--frames", "1000000001"}, "--frames expects"},
        {{"--headless", "--seconds", "1e308"}, "--seconds 1e308 at a frame time of 0.016667 s is more than 1000000000"},
        {{"--headless", "--seconds", "4e17"}, "is more than 1000000000 frames"},
        {{"--headless", "--seconds", "1e400"}, "--seconds expects"},
        {{"--headless", "--dt", "1e-300", "--seconds", "1"}, "--dt expects a frame time in seconds, 0.0001 … 1/3"},
        {{"--headless", "--frames", "-5"}, "--frames expects"},
        {{"--headless", "--frames", "12abc"}, "--frames expects"},
        {{"--headless", "--seconds", "nan"}, "--seconds expects"},
        {{"--headless", "--frames", "1", "--seconds", "1"}, "not both"},
        {{"--headless", "--frames", "1", "--frames", "2"}, "--frames is given twice"},
        {{"--headless", "--frames", "1", "--dt", "0"}, "--dt expects"},
        {{"--headless", "--frames", "1", "--dt", "1"}, "0.0001 … 1/3, not '1'"},
        {{"--headless", "--frames", "1", "--seed", "18446744073709551616"}, "--seed expects a whole number 0 … 2^64-1"},
        {{"--headless", "--frames", "1", "--seed", "-1"}, "--seed expects"},
        {{"--headless", "--frames", "1", "--watch", "A,,B"}, "--watch expects object names"},
        {{"--headless", "--frames", "5", "--screenshot", "a.png"}, "--screenshot expects FRAME:FILE"},
        {{"--headless", "--frames", "5", "--screenshot", "0:a.png"}, "--screenshot expects FRAME:FILE"},
        {{"--headless", "--frames", "5", "--screenshot", "6:a.png"}, "is after the last frame (5)"},
        {{"--headless", "--frames", "5", "--trace", ""}, "--trace needs a value"},
        {{"--headless", "--frames", "5", "--record", "a", "--replay", "b"},
         "give --record or --replay, not both"},
        {{"--headless", "--replay", "r.json", "--seed", "3"}, "--replay takes --dt, --seed"},
        {{"--headless"}, "--headless needs --frames N or --seconds S"},
        {{"--headless", "--frames", "5", "--autoplay", "--input", "a.json"}, "give --autoplay or --input"},
        {{"--headless", "--autoplay", "--replay", "r.json"}, "give --autoplay or --replay"},
        {{"--headless", "--frames", "5", "--autoplay", "--autoplay"}, "--autoplay is given twice"},
        // An output that is an input, the save or another output is refused before anything opens.
        {{"--headless", "--frames", "5", "--data-dir", "/tmp/d", "--trace", "/tmp/d/prefs.json"},
         "--trace '/tmp/d/prefs.json' would overwrite the stored preferences (/tmp/d/prefs.json)"},
        {{"--headless", "--frames", "5", "--data-dir", "/tmp/d/", "--record", "/tmp/d/../d/prefs.json"},
         "--record '/tmp/d/../d/prefs.json' would overwrite the stored preferences"},
        {{"--headless", "--frames", "5", "--scene", "s.json", "--trace", "./s.json"},
         "--trace './s.json' would overwrite --scene file"},
        {{"--headless", "--frames", "5", "--input", "i.json", "--record", "i.json"},
         "--record 'i.json' would overwrite --input file"},
        {{"--headless", "--replay", "r.replay", "--trace", "r.replay"}, "--trace 'r.replay' would overwrite --replay file"},
        {{"--headless", "--frames", "5", "--trace", "t", "--record", "t"}, "--record and --trace name the same file 't'"},
        {{"--headless", "--frames", "5", "--screenshot", "1:a.png", "--screenshot", "2:a.png"},
         "--screenshot 2 and --screenshot 1 name the same file 'a.png'"},
        {{"validate", "--all"}, "validate: unknown option '--all'"},
        {{"schema", "a.json", "b.json"}, "schema: expected at most one output FILE"},
        {{"schema", "--pretty"}, "schema: expected at most one output FILE"},
        {{"--version", "--headless"}, "'--version' takes no arguments"},
        {{"levelgen"}, "levelgen: --seed N is needed"},
        {{"--headless", "--frames", "5", "--stress", "0"}, "--stress expects a number of enemies 1 ... 5000"},
        {{"--headless", "--frames", "5", "--stress", "5001"}, "--stress expects"},
        {{"--headless", "--frames", "5", "--stress", "9", "--scene", "s.json"}, "--stress plays its own arena"},
        {{"--headless", "--frames", "5", "--stress", "9", "--record", "r.json"}, "not with --replay, --record"},
        {{"--headless", "--frames", "5", "--profile", "a", "--profile", "b"}, "--profile is given twice"},
        {{"--profile"}, "--profile needs a value"},
        {{"--autoplay", "--autoplay"}, "the window takes --autoplay and --data-dir DIR once each"},
        {{"--autoplay", "--data-dir"}, "--data-dir needs a value"},
        {{"--data-dir", "d", "--frames", "3"}, "not '--frames'"},
        {{"levelgen", "--seed", "12x"}, "--seed expects a whole number -2147483648"},
        {{"levelgen", "--seed", "2147483648"}, "--seed expects"},
        {{"levelgen", "--seed", "1", "--seed", "2"}, "--seed is given twice"},
        {{"levelgen", "a.json", "b.json", "--seed", "1"}, "one level template only"},
        {{"levelgen", "--seed", "1", "--placement", "grid"}, "--placement expects indexed or quadratic"},
        {{"levelgen", "--seed", "1", "--max-size"}, "--max-size needs a value"},
        {{"levelgen", "--seed", "1", "--max-order", "three"}, "--max-order expects a whole number"},
        {{"levelgen", "--seed", "1", "--json", "a", "--json", "b"}, "--json is given twice"},
        {{"levelgen", "--seed", "1", "--frames", "3"}, "levelgen: unknown option '--frames'"},
        {{"levelgen", "--seed", "1", "--max-size", "0"}, "--max-size expects a whole number 1 … 2147483647, not '0'"},
        {{"levelgen", "--seed", "1", "--max-size", "-3"}, "--max-size expects a whole number 1 …"},
        {{"levelgen", "--seed", "1", "--max-order", "0"}, "--max-order expects a whole number 1 …"},
        {{"levelgen", "--seed", "1", "--json", "lg.json", "--png", "./lg.json"},
         "levelgen: --png and --json name the same file './lg.json'"},
    };
    for (const BadCase& c : cases) {
        // A new string per case keeps a message left by the previous one from satisfying the
        // search below.
        std::string error;
        EXPECT_FALSE(Parse(c.args, error)) << c.expected;
        // Searching for a part of the message lets several cases share a short text such as
        // "--frames expects", while one case for that option pins the fuller wording. A change of
        // wording in the parser has to be carried into this table.
        EXPECT_NE(error.find(c.expected), std::string::npos)
            << "expected '" << c.expected << "', got '" << error << "'";
    }
}

// `boomblade balance`: its options with their values, and a clear error for each kind of bad one.
TEST(BalanceCommandTest, OptionsAreReadAndBadOnesNamed) {
    std::string error;
    // The command word itself stays in the list, as the parser expects the arguments from
    // "balance" on. The range "3-12" is split into a first and a last level, both included in the
    // options.
    const auto o = BalanceTool::Parse({"balance", "--levels", "3-12", "--seeds", "4", "--csv", "t.csv", "--png",
                                       "c.png", "--jobs", "2"},
                                      error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->firstLevel, 3);
    EXPECT_EQ(o->lastLevel, 12);
    EXPECT_EQ(o->seeds, 4);
    EXPECT_EQ(o->jobs, 2);
    EXPECT_EQ(o->csvFile, "t.csv");
    EXPECT_EQ(o->pngFile, "c.png");
    // A single number is a range of one level, so both ends become 7.
    const auto one = BalanceTool::Parse({"balance", "--levels", "7"}, error);
    ASSERT_TRUE(one) << error;
    EXPECT_EQ(one->firstLevel, 7);
    EXPECT_EQ(one->lastLevel, 7);
    // The first three share a message because the range is checked as a whole: reversed ends, a
    // level below 1 and text that is no number. In the last case "out/../out/b" reduces to
    // "out/b", so the chart would overwrite the table.
    const std::pair<std::vector<std::string>, std::string> bad[] = {
        {{"balance", "--levels", "9-3"}, "--levels expects A-B"},
        {{"balance", "--levels", "0-3"}, "--levels expects A-B"},
        {{"balance", "--levels", "a-b"}, "--levels expects A-B"},
        {{"balance", "--seeds", "0"}, "--seeds expects"},
        {{"balance", "--seeds"}, "--seeds needs a value"},
        {{"balance", "--fast", "1"}, "unknown option '--fast'"},
        {{"balance", "--csv", "out/b", "--png", "out/../out/b"}, "--png and --csv name the same file"},
    };
    for (const auto& [args, message] : bad) {
        // The second word names the case when it fails, so a new entry needs at least two words.
        EXPECT_FALSE(BalanceTool::Parse(args, error)) << args[1];
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
}

// The bot's skill is the word after --autoplay, for the headless run and the window; without one it
// is the expert, and an unknown one is named.
TEST(CommandLineTest, TheBotsSkillFollowsAutoplay) {
    std::string error;
    const auto novice = CommandLine::Parse({"--headless", "--autoplay", "novice", "--seconds", "1"}, error);
    ASSERT_TRUE(novice) << error;
    EXPECT_EQ(novice->headless.autoplaySkill, "novice");
    // The word after --autoplay is again an option, so the skill falls back to its default instead
    // of becoming "--seconds".
    const auto plain = CommandLine::Parse({"--headless", "--autoplay", "--seconds", "1"}, error);
    ASSERT_TRUE(plain) << error;
    EXPECT_EQ(plain->headless.autoplaySkill, "expert");
    // The window keeps the skill in a field of its own, apart from the headless one.
    const auto window = CommandLine::Parse({"--autoplay", "forward", "--data-dir", "d"}, error);
    ASSERT_TRUE(window) << error;
    EXPECT_EQ(window->windowAutoplaySkill, "forward");
    // This list also lacks --frames and --seconds, yet the message has to name 'wizard': the
    // unknown word must be reported ahead of the missing run length.
    EXPECT_FALSE(CommandLine::Parse({"--headless", "--autoplay", "wizard"}, error));
    EXPECT_NE(error.find("'wizard'"), std::string::npos) << error;
}
