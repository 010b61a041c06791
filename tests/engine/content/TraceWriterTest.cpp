// Trace lines written from plain fields must be the bytes the JSON path writes, for every kind of
// value and every string a log line or a name can hold.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>

#include "engine/content/TraceWriter.h"

namespace {

using nlohmann::ordered_json;

// Sends the same event through both ways of writing a trace line, a JSON object and a list of
// TraceField, and compares the text byte for byte. Each helper call builds its own stream and
// writer, so the lines start alike, with frame 0 and time 0.0. The fields are held in ordered_json
// because it keeps the order in which keys were added, which a byte comparison depends on.
std::string ThroughJson(std::string_view kind, const ordered_json& fields) {
    std::ostringstream out;
    TraceWriter writer(out);
    writer.Write(kind, fields);
    return out.str();
}

std::string ThroughFields(std::string_view kind, std::initializer_list<TraceField> fields) {
    std::ostringstream out;
    TraceWriter writer(out);
    writer.WriteLine(kind, fields);
    return out.str();
}

// What the JSON library writes for a string (invalid UTF-8 replaced).
std::string Dumped(const std::string& text) {
    // Indent -1 keeps the output on one line and false leaves non-ASCII characters unescaped. The
    // default error handler would throw on the text with invalid bytes.
    return ordered_json(text).dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

TEST(TraceWriterTest, StringsAreEscapedAsTheJsonLibraryDoes) {
    const std::string texts[] = {
        "GameStartedEvent", "",
        "say \"hi\" \\ back/slash",
        "tab\there, new\nline, bell\a, delete\x7f",
        "\xc3\xbcmlaut and \xe6\x97\xa5\xe6\x9c\xac",
        std::string("bad \xff\xfe utf-8 \xc3"),
    };
    for (const std::string& text : texts) {
        const std::string start = "{\"frame\":0,\"t\":0.0,\"event\":";
        EXPECT_EQ(ThroughFields("log", {{"level", "Info"}, {"text", text}}),
                  start + "\"log\",\"level\":\"Info\",\"text\":" + Dumped(text) + "}\n")
            << text;
        // Kind and key need the same escaping as values, and an empty one must still give a pair
        // of quotes.
        EXPECT_EQ(ThroughFields(text, {{text, 1}}), start + Dumped(text) + "," + Dumped(text) + ":1}\n")
            << "as kind and key";
        EXPECT_EQ(ThroughJson("log", {{"text", text}}), start + "\"log\",\"text\":" + Dumped(text) + "}\n");
    }
}

TEST(TraceWriterTest, NumbersFlagsAndNullWriteAsOnTheJsonPath) {
    struct Case {
        double value;
        const char* written;
    };
    // Zero loses its sign, also when a tiny negative rounds to it. 0.1 + 0.2 is
    // 0.30000000000000004 as a double and must come out as 0.3. JSON has no NaN or infinity, so
    // those become null.
    const Case cases[] = {{0.0, "0.0"},        {-0.0, "0.0"},     {-0.000001, "0.0"},
                          {0.1 + 0.2, "0.3"},  {12345.67891, "12345.67891"}, {-3.0, "-3.0"},
                          {1e12, "1000000000000.0"},    {std::nan(""), "null"},
                          {std::numeric_limits<double>::infinity(), "null"}, {0.35f, "0.35"}};
    for (const Case& c : cases) {
        const std::string line = ThroughFields("analytics", {{"value", c.value}});
        EXPECT_EQ(line, ThroughJson("analytics", {{"value", c.value}})) << c.value;
        // The colon and the brace enclose the whole number, so extra digits fail. Comparing the
        // two paths alone would miss an error they share.
        EXPECT_NE(line.find(std::string(":") + c.written + "}"), std::string::npos) << line;
    }
    EXPECT_EQ(ThroughFields("scene", {{"buildIndex", -7}, {"big", 2147483647}}),
              ThroughJson("scene", {{"buildIndex", -7}, {"big", 2147483647}}));
    EXPECT_EQ(ThroughFields("watch", {{"found", false}, {"active", true}, {"value", nullptr}}),
              ThroughJson("watch", {{"found", false}, {"active", true}, {"value", nullptr}}));
    EXPECT_EQ(ThroughFields("bus", {}), ThroughJson("bus", nullptr));
}

}  // namespace
