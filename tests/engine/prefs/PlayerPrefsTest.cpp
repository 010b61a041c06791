// Stored preferences survive a restart, never tear, and a damaged file is kept aside, not lost.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>

#include "engine/core/Core.h"
#include "engine/prefs/DataFolderLock.h"
#include "engine/prefs/PlayerPrefs.h"

namespace fs = std::filesystem;

namespace {

class PlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("boomblade-prefs-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // A fresh engine with prefs from dir, as a new run of the game would have.
    std::unique_ptr<Engine> Run() {
        auto e = std::make_unique<Engine>();
        e->AddSystem(std::make_unique<PlayerPrefs>(dir.string()));
        return e;
    }
    static std::string Read(const fs::path& p) {
        std::ifstream in(p);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    fs::path dir;
};

TEST_F(PlayerPrefsTest, ValuesSurviveARestartOnlyWhenSaved) {
    {
        auto e = Run();
        EXPECT_EQ(PlayerPrefs::GetInt("LevelTemporary", 1), 1);
        PlayerPrefs::SetInt("LevelTemporary", 4);
        PlayerPrefs::SetFloat("Volume", 0.25f);
        PlayerPrefs::SetString("ClosingTime", "2026-12-23 00:10");
        EXPECT_TRUE(PlayerPrefs::HasKey("Volume"));
        ASSERT_TRUE(PlayerPrefs::Save());
        PlayerPrefs::SetInt("CoinsTemporary", 99);  // never saved
    }
    auto e = Run();
    EXPECT_EQ(PlayerPrefs::GetInt("LevelTemporary"), 4);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("Volume"), 0.25f);
    EXPECT_EQ(PlayerPrefs::GetString("ClosingTime"), "2026-12-23 00:10");
    EXPECT_FALSE(PlayerPrefs::HasKey("CoinsTemporary"));
    PlayerPrefs::DeleteKey("Volume");
    EXPECT_FALSE(PlayerPrefs::HasKey("Volume"));
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("Volume", 1.0f), 1.0f);
}

// The file is written into a kept buffer: it must read exactly as the JSON document it stands for,
// through every change of the values (a shorter text after a longer one leaves nothing behind).
TEST_F(PlayerPrefsTest, TheFileReadsAsTheJsonOfTheValuesAfterEverySave) {
    auto e = Run();
    const fs::path file = dir / "prefs.json";
    auto expected = [] {
        nlohmann::json doc = nlohmann::json::object();
        for (const auto& entry : PlayerPrefs::Get()->Values())  // clang 14: no lambda capture of a binding
            std::visit([&](const auto& x) { doc[entry.first] = x; }, entry.second);
        return doc.dump(2) + "\n";
    };
    ASSERT_TRUE(PlayerPrefs::SaveNow());
    EXPECT_EQ(Read(file), expected());  // no values
    PlayerPrefs::SetString("Name", "caf\xc3\xa9 \"quoted\" \\ tab\t and a long tail to leave the short buffer");
    PlayerPrefs::SetInt("LevelTemporary", 12);
    PlayerPrefs::SetFloat("Volume", 0.1f);
    PlayerPrefs::SetInt("CoinsTemporary", -2147483647 - 1);
    ASSERT_TRUE(PlayerPrefs::SaveNow());
    EXPECT_EQ(Read(file), expected());
    PlayerPrefs::DeleteKey("Name");
    PlayerPrefs::SetInt("LevelTemporary", 13);
    ASSERT_TRUE(PlayerPrefs::Save());
    ASSERT_TRUE(PlayerPrefs::SaveNow());
    EXPECT_EQ(Read(file), expected());
}

// Values the game set itself read as they will after a save and a restart.
TEST_F(PlayerPrefsTest, AValueOfAnotherTypeReadsAsTheDefault) {
    auto e = Run();
    PlayerPrefs::SetString("LevelTemporary", "three");
    PlayerPrefs::SetFloat("Coins", 2.5f);
    PlayerPrefs::SetFloat("Whole", 3.0f);
    EXPECT_EQ(PlayerPrefs::GetInt("LevelTemporary", 7), 7);
    EXPECT_EQ(PlayerPrefs::GetInt("Coins", 5), 5);
    EXPECT_EQ(PlayerPrefs::GetString("Coins", "none"), "none");
    EXPECT_EQ(PlayerPrefs::GetInt("Whole"), 3);
}

TEST_F(PlayerPrefsTest, UnreadableFilesAreKeptAsideAndPlayGoesOnFromDefaults) {
    const char* damaged[] = {"{\"LevelTemporary\": 3", "[1, 2]", "{\"LevelTemporary\": 1e400",
                             "{\"LevelTemporary\": 1e400}}", "{\"\xff\": 3}", "\x01\x02garbage"};
    int n = 0;
    for (const char* text : damaged) {
        ++n;
        fs::create_directories(dir);
        { std::ofstream(dir / "prefs.json") << text; }
        MemoryLogSink sink;
        auto e = Run();
        EXPECT_EQ(PlayerPrefs::GetInt("LevelTemporary", 1), 1) << text;
        EXPECT_TRUE(sink.Contains(LogLevel::Warning, "prefs.json")) << text;
        const fs::path aside = dir / ("prefs.json.unreadable-" + std::to_string(n));
        ASSERT_TRUE(fs::exists(aside)) << "each damaged file is kept under its own name";
        EXPECT_EQ(Read(aside), text);
        EXPECT_FALSE(fs::exists(dir / "prefs.json"));
    }
}

TEST_F(PlayerPrefsTest, AFailedSaveLeavesTheStoredFileAsItWas) {
    {
        auto e = Run();
        PlayerPrefs::SetInt("LevelTemporary", 2);
        ASSERT_TRUE(PlayerPrefs::Save());
    }
    const std::string before = Read(dir / "prefs.json");
    // A directory where the temporary file must go makes the write fail half-way.
    const fs::path tmp = dir / ("prefs.json.tmp-" + std::to_string(::getpid()));
    fs::create_directories(tmp);
    {
        MemoryLogSink sink;
        auto e = Run();
        PlayerPrefs::SetInt("LevelTemporary", 3);
        ASSERT_TRUE(PlayerPrefs::Save());  // queued; the write fails on the writer's thread
        EXPECT_FALSE(PlayerPrefs::Get()->WaitForSaves());
        EXPECT_TRUE(PlayerPrefs::Get()->SaveFailed());
        EXPECT_TRUE(sink.Contains(LogLevel::Error, "prefs.json"));
        EXPECT_FALSE(PlayerPrefs::SaveNow()) << "a write on the spot tells at once";
    }
    EXPECT_EQ(Read(dir / "prefs.json"), before);
    fs::remove_all(tmp);
    // A temporary file left by a crashed save does not disturb the next run.
    { std::ofstream(dir / "prefs.json.tmp-1") << "{\"LevelTemporary\": 9"; }
    auto e = Run();
    EXPECT_EQ(PlayerPrefs::GetInt("LevelTemporary"), 2);
    ASSERT_TRUE(PlayerPrefs::Save());
    ASSERT_TRUE(PlayerPrefs::Get()->WaitForSaves());
    for (const auto& entry : fs::directory_iterator(dir)) {
        EXPECT_NE(entry.path().filename(), "prefs.json.tmp-" + std::to_string(::getpid()));
    }
}

// Every kind of stored value, read as the game reads it: what the read gives, the one warning it is
// worth (read twice, as the menu and the game both read the level), and what the next save leaves
// in the file (what the file held, until the game writes the key), the other keys kept throughout.
TEST_F(PlayerPrefsTest, AStoredValueReadsAsAskedWithOneWarningAndASaveKeepsWhatTheFileHeld) {
    enum Ask { Level, Number, Text };  // GetInt(key, 0, 0, max) as the game reads its level; GetFloat(key, 1); GetString(key, "off")
    const std::string deep = std::string(100, '[') + std::string(100, ']');
    const std::string huge = "1" + std::string(400, '0');
    const std::string noType = "expected an integer, a number or a text, not ";
    const std::string badText = "not a valid text (bad UTF-8 or a bad escape); it reads as its default";
    const std::string beyond = " is outside -2147483648 … 2147483647; it reads as ";
    struct Case {
        Ask ask;
        std::string stored;
        PrefValue reads;
        std::string warning;  // after "prefs.json: /Stored: "; empty: none
    };
    const Case cases[] = {
        {Level, "5", 5, ""},
        {Level, "5.0", 5, ""},
        {Level, "2147483647.0", 2147483647, ""},
        {Level, "\"7\"", 0, "expected an integer, not \"7\"; it reads as 0"},
        {Level, "\"five\"", 0, "expected an integer, not \"five\"; it reads as 0"},
        {Level, "\"" + std::string(60, 'x') + "\"", 0, "expected an integer, not a text; it reads as 0"},
        {Level, "5.5", 0, "expected an integer, not 5.5; it reads as 0"},
        {Level, "true", 0, noType + "boolean; it reads as its default"},
        {Level, "null", 0, noType + "null; it reads as its default"},
        {Level, "{\"level\": 3}", 0, noType + "object; it reads as its default"},
        {Level, "[1e400, \"]\"]", 0, noType + "array; it reads as its default"},
        {Level, deep, 0, noType + "array; it reads as its default"},
        {Level, "\"\xff\xfe\"", 0, badText},
        {Level, "\"\\ud800\"", 0, badText},
        {Level, "\"tab\there\"", 0, badText},
        // Whole numbers beyond an int saturate, as the game's own counts do.
        {Level, "2147483648", 2147483647, "2147483648" + beyond + "2147483647"},
        {Level, "99999999999", 2147483647, "99999999999" + beyond + "2147483647"},
        {Level, "18446744073709551611", 2147483647, "18446744073709551611" + beyond + "2147483647"},
        {Level, "1e39", 2147483647, "1e39" + beyond + "2147483647"},
        {Level, "1e400", 2147483647, "1e400" + beyond + "2147483647"},
        {Level, "-Infinity", 0, "-Infinity is outside 0 … 2147483647; it reads as 0"},
        {Level, huge, 2147483647, huge.substr(0, 40) + "…" + beyond + "2147483647"},
        // Below what the game allows: the default, warned about once.
        {Level, "-3", 0, "-3 is outside 0 … 2147483647; it reads as 0"},
        {Level, "-1E+400", 0, "-1E+400 is outside 0 … 2147483647; it reads as 0"},
        {Number, "0.1", 0.1f, ""},
        {Number, "1", 1.0f, ""},
        {Number, "\"loud\"", 1.0f, "expected a number, not \"loud\"; it reads as 1.0"},
        {Text, "\"on\"", std::string("on"), ""},
        {Text, "5", std::string("off"), "expected a text, not 5; it reads as \"off\""},
    };
    const auto read = [](Ask ask) -> PrefValue {
        if (ask == Level)
            return PlayerPrefs::GetInt("Stored", 0, 0, std::numeric_limits<int>::max());
        if (ask == Number)
            return PlayerPrefs::GetFloat("Stored", 1.0f);
        return PlayerPrefs::GetString("Stored", "off");
    };
    const fs::path file = dir / "prefs.json";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.substr(0, 60));
        fs::create_directories(dir);
        { std::ofstream(file) << "{\"Music\": \"on\",\n \"Stored\": " << c.stored << ", \"CoinsTemporary\": 12}"; }
        for (int start = 0; start < 2; ++start) {  // the first start saves; the second reads that save
            MemoryLogSink sink;
            auto e = Run();
            EXPECT_EQ(read(c.ask), c.reads);
            EXPECT_EQ(read(c.ask), c.reads);
            std::vector<std::string> warnings;
            for (const auto& line : sink.lines)
                warnings.push_back(line.text);
            const std::vector<std::string> expected = c.warning.empty()
                                                          ? std::vector<std::string>{}
                                                          : std::vector<std::string>{file.string() + ": /Stored: " + c.warning};
            EXPECT_EQ(warnings, expected);
            EXPECT_EQ(PlayerPrefs::GetString("Music"), "on") << "the other keys are kept";
            EXPECT_EQ(PlayerPrefs::GetInt("CoinsTemporary"), 12 + start);
            PlayerPrefs::SetInt("CoinsTemporary", 13);
            ASSERT_TRUE(PlayerPrefs::SaveNow());
            const std::string saved = Read(file);
            EXPECT_TRUE(saved.ends_with("\"Stored\": " + c.stored + "\n}\n")) << saved.substr(0, 200);
            EXPECT_NE(saved.find("\"CoinsTemporary\": 13"), std::string::npos) << saved.substr(0, 200);
        }
        // Once the game writes the key, the file holds what the game wrote.
        auto e = Run();
        PlayerPrefs::SetInt("Stored", 6);
        ASSERT_TRUE(PlayerPrefs::SaveNow());
        EXPECT_EQ(Read(file), "{\n  \"CoinsTemporary\": 13,\n  \"Music\": \"on\",\n  \"Stored\": 6\n}\n");
    }
}

// Setting or deleting a key the file held, read or not, replaces it; a key left alone is written
// back as it was, and the file stays one whose keys read as before.
TEST_F(PlayerPrefsTest, WhatTheGameWritesReplacesWhatTheFileHeld) {
    fs::create_directories(dir);
    {
        std::ofstream(dir / "prefs.json")
            << R"({"A": true, "B": 1e400, "C": [1, 2], "D": 5.0, "E": "x", "B": 2.50, "F": {"g": null}})";
    }
    {
        MemoryLogSink sink;
        auto e = Run();
        EXPECT_FALSE(PlayerPrefs::HasKey("A"));
        EXPECT_EQ(PlayerPrefs::GetFloat("B"), 2.5f) << "written twice: the later value counts";
        PlayerPrefs::DeleteKey("A");
        PlayerPrefs::SetInt("C", 3);
        PlayerPrefs::SetString("E", "y");
        ASSERT_TRUE(PlayerPrefs::SaveNow());
    }
    EXPECT_EQ(Read(dir / "prefs.json"),
              "{\n  \"B\": 2.50,\n  \"C\": 3,\n  \"D\": 5.0,\n  \"E\": \"y\",\n  \"F\": {\"g\": null}\n}\n");
    {
        auto e = Run();
        EXPECT_EQ(PlayerPrefs::GetInt("D"), 5);
        PlayerPrefs::DeleteAll();
        ASSERT_TRUE(PlayerPrefs::SaveNow());
    }
    EXPECT_EQ(Read(dir / "prefs.json"), "{}\n");
    // A value of the right type outside what the caller allows falls back to the default; read with
    // a wider range it is the stored value.
    { std::ofstream(dir / "prefs.json") << "{\"LevelTemporary\": -5}"; }
    MemoryLogSink sink;
    auto e = Run();
    EXPECT_EQ(PlayerPrefs::GetInt("LevelTemporary", 0, 0, 1000), 0);
    EXPECT_TRUE(sink.Contains(LogLevel::Warning, "/LevelTemporary: -5 is outside 0 … 1000; it reads as 0"));
    EXPECT_EQ(PlayerPrefs::GetInt("LevelTemporary", 0, -10, 10), -5);
}

TEST_F(PlayerPrefsTest, OnlyRegularFilesOfBoundedSizeAreRead) {
    const auto make = [&](int kind) {
        fs::create_directories(dir);
        const fs::path file = dir / "prefs.json";
        if (kind == 0)
            fs::create_symlink("/dev/zero", file);
        if (kind == 1) {
            ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
        }
        if (kind == 2)
            std::ofstream(file) << "{\"Name\": \"" << std::string(2 << 20, 'x') << "\"}";
    };
    const char* why[] = {"not a regular file", "not a regular file", "larger than 1048576 bytes"};
    for (int kind = 0; kind < 3; ++kind) {
        fs::remove_all(dir);
        make(kind);
        MemoryLogSink sink;
        auto e = Run();  // must return at once, not read for ever
        EXPECT_EQ(PlayerPrefs::GetInt("LevelTemporary", 1), 1);
        EXPECT_TRUE(sink.Contains(LogLevel::Warning, why[kind])) << why[kind];
        EXPECT_TRUE(fs::exists(fs::symlink_status(dir / "prefs.json.unreadable-1"))) << why[kind];
        PlayerPrefs::SetInt("LevelTemporary", 2);
        ASSERT_TRUE(PlayerPrefs::SaveNow()) << "a regular file replaces it";
    }
}

TEST_F(PlayerPrefsTest, TemporaryFilesOfEndedSavesAreRemovedAtStart) {
    fs::create_directories(dir);
    // No process has a pid above the kernel's limit (at most 2^22); our parent is alive.
    const std::string dead = "prefs.json.tmp-999999999", alive = "prefs.json.tmp-" + std::to_string(::getppid());
    for (const std::string& name : {dead, alive, std::string("prefs.json.tmp-x")})
        std::ofstream(dir / name) << "{";
    auto e = Run();
    EXPECT_FALSE(fs::exists(dir / dead));
    EXPECT_FALSE(fs::exists(dir / "prefs.json.tmp-x"));
    EXPECT_TRUE(fs::exists(dir / alive)) << "a save still running elsewhere is left alone";
}

TEST_F(PlayerPrefsTest, OneLockHolderPerDataFolder) {
    std::string why;
    {
        DataFolderLock first, second;
        ASSERT_TRUE(first.Acquire(dir.string(), why)) << why;
        EXPECT_FALSE(second.Acquire(dir.string(), why));
        EXPECT_EQ(why, dir.string() + ": in use by another Boomblade (one game per data folder)");
    }
    DataFolderLock again;
    EXPECT_TRUE(again.Acquire(dir.string(), why)) << "the lock goes with its holder";
}

// Saves go to disk on a thread of their own; a kill -9 at any moment must still leave a whole file,
// never an older one than what was on disk before.
TEST_F(PlayerPrefsTest, SavesWrittenOffTheFrameStayWholeAndInOrderWhenTheProgramIsKilled) {
    std::mt19937 random(7);
    int lastStored = -1;
    for (int round = 0; round < 25; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Engine e;
            e.AddSystem(std::make_unique<PlayerPrefs>(dir.string()));
            const std::string padding(4000, 'x');  // a write that takes more than one block
            for (int i = PlayerPrefs::GetInt("A", 0) + 1;; ++i) {
                PlayerPrefs::SetInt("A", i);
                PlayerPrefs::SetString("Padding", padding);
                PlayerPrefs::SetInt("B", i);
                PlayerPrefs::Save();
                if (i % 8 == 0)
                    e.Tick(1.0f / 60.0f);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5 + random() % 40));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        if (!fs::exists(dir / "prefs.json"))
            continue;  // killed before the first write finished
        const std::string text = Read(dir / "prefs.json");
        const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
        ASSERT_FALSE(doc.is_discarded()) << "round " << round << ": a torn file: " << text.substr(0, 80);
        ASSERT_TRUE(doc.contains("A") && doc.contains("B") && doc.contains("Padding")) << text.substr(0, 80);
        EXPECT_EQ(doc["A"], doc["B"]) << "one save, written whole";
        EXPECT_GE(doc["A"].get<int>(), lastStored) << "a later save never leaves an older file behind";
        lastStored = doc["A"].get<int>();
    }
    EXPECT_GT(lastStored, 0) << "the saves reached the disk at all";
}

TEST_F(PlayerPrefsTest, WithoutAPrefsSystemReadsGiveDefaultsAndWritesAreDropped) {
    Engine e;
    PlayerPrefs::SetInt("LevelTemporary", 5);
    EXPECT_EQ(PlayerPrefs::GetInt("LevelTemporary", 1), 1);
    EXPECT_FALSE(PlayerPrefs::Save());
}

}  // namespace
