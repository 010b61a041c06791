#pragma once
// A fresh, empty folder for one test, named after the test and the process so that tests running
// side by side never share one; removed with everything in it when the test ends.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

class TestFolder {
public:
    explicit TestFolder(const std::string& prefix) {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        path = std::filesystem::temp_directory_path() /
               (prefix + "-" + std::to_string(::getpid()) + "-" + (test ? test->name() : "none"));
        Clear();
    }
    ~TestFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    // Empties the folder (it exists afterwards).
    void Clear() const {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    std::string String() const { return path.string(); }

    std::filesystem::path path;
};
