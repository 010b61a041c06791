// Values appended by JsonText read exactly as nlohmann's dump writes them: the preference file and
// the analytics journal must not change by a byte when they are written into kept buffers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/prefs/JsonText.h"

namespace {

using JsonText::BadUtf8;

TEST(JsonTextTest, TextsReadAsNlohmannWritesThem) {
    const std::string texts[] = {
        "",
        "Level 00003",
        "say \"hi\" \\ back/slash",
        "tab\there\nnew line\r\x01\x1f\x7f",
        "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80",  // UTF-8 stays as it is
        std::string("nul\0inside", 10),
    };
    for (const std::string& text : texts) {
        std::string out = "x";  // appended, not replaced
        JsonText::AppendString(out, text);
        EXPECT_EQ(out, "x" + nlohmann::json(text).dump()) << text;
        out.clear();
        JsonText::AppendString(out, text, BadUtf8::Replace);
        EXPECT_EQ(out, nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    }
}

TEST(JsonTextTest, BadUtf8IsRefusedOrReplacedAsNlohmannDoes) {
    const std::string bad = "ok \xff\xfe then \xc3";
    std::string out;
    EXPECT_THROW(JsonText::AppendString(out, bad), nlohmann::json::type_error);
    out.clear();
    JsonText::AppendString(out, bad, BadUtf8::Replace);
    EXPECT_EQ(out, nlohmann::json(bad).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    // A refused text leaves the writer fit for the next.
    out.clear();
    JsonText::AppendString(out, "caf\xc3\xa9");
    EXPECT_EQ(out, "\"caf\xc3\xa9\"");
}

TEST(JsonTextTest, NumbersReadAsNlohmannWritesThem) {
    const int64_t ints[] = {0, 7, -1, 2147483647, -2147483648LL, std::numeric_limits<int64_t>::min()};
    for (const int64_t i : ints) {
        std::string out;
        JsonText::AppendInt(out, i);
        EXPECT_EQ(out, nlohmann::json(i).dump());
    }
    const float floats[] = {0.0f, -0.0f, 1.0f, 0.1f, 0.75f, 3.4e38f, 1e-40f, -12345.678f,
                            std::numeric_limits<float>::infinity(), std::nanf("")};
    for (const float f : floats) {
        std::string out;
        JsonText::AppendFloat(out, f);
        EXPECT_EQ(out, nlohmann::json(f).dump()) << f;
    }
}

}  // namespace
