#pragma once
// Writes trace lines (see Trace.h) to a stream. While a writer exists it is the one Trace's calls
// go to (the last one made wins; destroying it restores the previous one).
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

class GameObject;
class Scene;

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
    // One "watch" line per name: the first object of that name in hierarchy order (or a
    // '/'-separated path from a top-level object), its world placement, active flag and the fields
    // of its components; {"found": false} when there is none.
    void WriteWatch(const Scene* scene, const std::vector<std::string>& names);

    // The line format: compact JSON, keys in the order given, floats with at most 5 decimals and
    // no "-0", invalid UTF-8 replaced.
    static std::string Format(const nlohmann::ordered_json& value);

private:
    std::ostream& out;
    TraceWriter* previous = nullptr;
    bool writing = false;  // a log line raised while writing is dropped instead of recursing
};
