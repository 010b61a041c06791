#pragma once
// Writes trace lines (see Trace.h) to a stream. While a writer exists it is the one Trace's calls
// go to (the last one made wins; destroying it restores the previous one).
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

class GameObject;
class Scene;

// One field of a line written without a JSON document (the events a run makes many of).
struct TraceField {
    enum class Kind { Text, Number, Integer, Flag, Null };
    TraceField(std::string_view k, std::string_view v) : key(k), kind(Kind::Text), text(v) {}
    TraceField(std::string_view k, const char* v) : key(k), kind(Kind::Text), text(v) {}
    TraceField(std::string_view k, double v) : key(k), kind(Kind::Number), number(v) {}
    TraceField(std::string_view k, int v) : key(k), kind(Kind::Integer), integer(v) {}
    TraceField(std::string_view k, bool v) : key(k), kind(Kind::Flag), flag(v) {}
    TraceField(std::string_view k, std::nullptr_t) : key(k), kind(Kind::Null) {}
    std::string_view key;
    Kind kind;
    std::string_view text;
    double number = 0.0;
    int64_t integer = 0;
    bool flag = false;
};

class TraceWriter {
public:
    explicit TraceWriter(std::ostream& out);
    ~TraceWriter();
    TraceWriter(const TraceWriter&) = delete;
    TraceWriter& operator=(const TraceWriter&) = delete;

    static TraceWriter* Current();

    // One line: {"frame": .., "t": .., "event": kind, fields...}; frame and t are the current
    // engine's (0 before the first frame).
    void Write(std::string_view kind, const nlohmann::ordered_json& fields);
    // The same line from plain fields, formatted into a kept buffer: no allocation once it has
    // grown to the longest line.
    void WriteLine(std::string_view kind, std::initializer_list<TraceField> fields);
    // One "watch" line per name: the first object of that name in hierarchy order (or a
    // '/'-separated path from a top-level object), its world placement, active flag and the fields
    // of its components; {"found": false} when there is none.
    void WriteWatch(const Scene* scene, const std::vector<std::string>& names);

    // The line format: compact JSON, keys in the order given, floats with at most 5 decimals and
    // no "-0", invalid UTF-8 replaced.
    static std::string Format(const nlohmann::ordered_json& value);
    // What Format writes for a string and for a floating-point number, appended to out.
    static void AppendText(std::string_view text, std::string& out);
    static void AppendNumber(double value, std::string& out);

private:
    std::ostream& out;
    TraceWriter* previous = nullptr;
    bool writing = false;  // a log line raised while writing is dropped instead of recursing
    std::string line;      // kept between lines
};
