// The design tools refuse what they cannot do before they do any of it: a nonsense value or two
// outputs on one file with exit 2, an output that cannot be written before the first run.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/BalanceTool.h"
#include "app/LevelgenTool.h"

namespace fs = std::filesystem;

namespace {

class ToolRefusalTest : public ::testing::Test {
protected:
    ToolRefusalTest() {
        static std::atomic<int> counter{0};
        dir = fs::temp_directory_path() /
              ("boom-refusal-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::create_directories(dir);
    }
    ~ToolRefusalTest() override { fs::remove_all(dir); }

    static fs::path Content() {
        const char* source = std::getenv("BOOM_SOURCE_DIR");
        return fs::path(source ? source : ".") / "content";
    }

    // Runs the program with args (plain words, no quoting needed); returns its exit code, its stderr
    // in err.
    static int Program(const std::string& args, std::string& err) {
        const std::string command = std::string(BOOMBLADE_PROGRAM) + " " + args + " 2>&1 >/dev/null";
        std::FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe)
            return -1;
        char buffer[512];
        err.clear();
        while (std::fgets(buffer, sizeof buffer, pipe))
            err += buffer;
        const int status = ::pclose(pipe);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path dir;
};

}  // namespace

TEST_F(ToolRefusalTest, LevelgenRefusesNonsenseWithExitTwoAndWritesNothing) {
    const std::string json = (dir / "lg.json").string();
    const struct {
        std::string args;
        const char* expected;
    } cases[] = {
        {"--seed 7 --max-size 0", "levelgen: --max-size expects a whole number 1 … 2147483647, not '0'"},
        {"--seed 7 --max-size -3", "levelgen: --max-size expects a whole number 1 …"},
        {"--seed 7 --max-order 0", "levelgen: --max-order expects a whole number 1 …"},
        {"--seed 7 --json " + json + " --png " + (dir / "." / "lg.json").string(),
         "--png and --json name the same file"},
        {"--seed 4294967295", "levelgen: --seed expects a whole number -2147483648 … 2147483647"},
    };
    for (const auto& c : cases) {
        std::string err;
        EXPECT_EQ(Program("levelgen " + c.args, err), 2) << c.args;
        EXPECT_NE(err.find(c.expected), std::string::npos) << c.args << ": " << err;
        EXPECT_FALSE(fs::exists(json)) << c.args;
    }
}

// The runs take minutes: a path that cannot be written stops the tool before the first, and the
// check neither truncates an existing output nor leaves a new one behind.
TEST_F(ToolRefusalTest, BalanceRefusesAnUnwritableOutputBeforeAnyRun) {
    const fs::path kept = dir / "kept.csv", fresh = dir / "fresh.csv", missing = dir / "missing" / "a.png";
    std::ofstream(kept) << "an earlier table\n";
    const struct {
        std::vector<std::string> args;
        std::string unwritable;
    } cases[] = {
        {{"balance", "--levels", "1", "--seeds", "1", "--jobs", "1", "--csv", missing.string()},
         missing.string()},
        {{"balance", "--levels", "1", "--seeds", "1", "--jobs", "1", "--csv", kept.string(), "--png",
          missing.string()},
         missing.string()},
        {{"balance", "--levels", "1", "--seeds", "1", "--jobs", "1", "--csv", fresh.string(), "--png",
          dir.string()},
         dir.string()},
    };
    for (const auto& c : cases) {
        std::ostringstream out, err;
        EXPECT_EQ(BalanceTool::Main(c.args, Content(), out, err), 1) << c.unwritable;
        // No table: not one run was played.
        EXPECT_EQ(out.str(), "") << c.unwritable;
        const std::string message = err.str();
        EXPECT_EQ(message.rfind("boomblade: balance: " + c.unwritable + ": cannot be written (", 0), 0u)
            << message;
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
    }
    std::ifstream in(kept);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "an earlier table");
    EXPECT_FALSE(fs::exists(fresh));
}

// The layout may not land on the template it was built from: refused before the template is read.
TEST_F(ToolRefusalTest, LevelgenKeepsItsTemplate) {
    const fs::path content = dir / "content";
    fs::create_directories(content / "levels");
    std::ofstream(content / "levels" / "L.prefab.json") << "{\"the\": \"template\"}\n";
    LevelgenOptions o;
    o.templatePath = "levels/L.prefab.json";
    o.seed = 7;
    for (const fs::path& output :
         {content / "levels" / "L.prefab.json", content / "levels" / ".." / "levels/L.prefab.json"}) {
        for (const bool png : {false, true}) {
            o.jsonFile = png ? "" : output.string();
            o.pngFile = png ? output.string() : "";
            std::ostringstream out, err;
            EXPECT_EQ(LevelgenTool::Run(o, content, out, err), 2) << output;
            EXPECT_NE(err.str().find(std::string(png ? "--png '" : "--json '") + output.string() +
                                     "' would overwrite the level template"),
                      std::string::npos)
                << err.str();
            EXPECT_EQ(out.str(), "");
        }
    }
    std::ifstream in(content / "levels" / "L.prefab.json");
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "{\"the\": \"template\"}");
}
