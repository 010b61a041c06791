#include <gtest/gtest.h>

#include <filesystem>

#include "app/ContentLocator.h"

namespace fs = std::filesystem;

namespace {

// A fake machine: a build folder with its program, an install prefix with its program and
// content, and a source tree's content folder.
class ContentLocatorTest : public testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() /
               ("boom-locator-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root);
        for (const char* d : {"build/app", "prefix/bin", "prefix/share/boomblade/content", "src/content", "work"})
            fs::create_directories(root / d);
        // The tests run in the source tree, whose ./content would count for a build-folder program.
        before = fs::current_path();
        fs::current_path(root / "work");
    }
    void TearDown() override {
        fs::current_path(before);
        fs::remove_all(root);
    }

    ContentSearch Search(const fs::path& exeDir) const {
        ContentSearch s;
        s.executableDir = exeDir;
        s.contentFromBin = "../share/boomblade/content";
        s.installedDir = root / "configured/share/boomblade/content";
        s.buildDir = root / "build";
        s.sourceContent = root / "src/content";
        return s;
    }
    fs::path root;
    fs::path before;
};

}  // namespace

TEST_F(ContentLocatorTest, EachKindOfProgramFindsItsOwnContent) {
    struct Case {
        const char* what;
        fs::path exeDir;
        fs::path expected;
    };
    const Case cases[] = {
        {"installed program", root / "prefix/bin", root / "prefix/share/boomblade/content"},
        {"build folder's program", root / "build/app", root / "src/content"},
        // Nothing next to it and outside the build: the prefix location, so the error names it.
        {"installed program without content", root / "elsewhere/bin", root / "elsewhere/share/boomblade/content"},
        {"program whose folder is unknown", "", root / "configured/share/boomblade/content"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ContentLocator::Choose(Search(c.exeDir)), c.expected) << c.what;
}

TEST_F(ContentLocatorTest, EnvironmentOverridesEveryOtherPlace) {
    for (const fs::path& exeDir : {root / "prefix/bin", root / "build/app", root / "elsewhere/bin"}) {
        ContentSearch s = Search(exeDir);
        s.envDir = (root / "mine").string();
        EXPECT_EQ(ContentLocator::Choose(s), root / "mine") << exeDir;
    }
}

TEST_F(ContentLocatorTest, WorkingFolderContentCountsForTheBuildFoldersProgramOnly) {
    fs::create_directories(root / "work/content");
    EXPECT_EQ(ContentLocator::Choose(Search(root / "build/app")), fs::path("content"));
    EXPECT_EQ(ContentLocator::Choose(Search(root / "prefix/bin")), root / "prefix/share/boomblade/content");
    EXPECT_EQ(ContentLocator::Choose(Search(root / "elsewhere/bin")), root / "elsewhere/share/boomblade/content");
}
