/*
 * Turns JSON text into a list of events sorted by time and replays it as engine time advances.
 * Load reads the file under a size cap and hands the text to Parse, which gives up the whole
 * timeline at the first error it meets. Poll walks the sorted list with a cursor that moves only
 * forward, updating the held axes and queuing button presses on the input.
 */
#include "engine/input/ScriptedInput.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/BoundedRead.h"
#include "engine/input/Input.h"

namespace {
// A timeline is a flat list of events: nothing deeper than an event's axes is valid.
constexpr size_t kMaxDepth = 8;
// 16 MiB.
constexpr size_t kMaxBytes = 16u << 20;
}  // namespace

ScriptedInput::ScriptedInput(std::vector<Event> timeline) : events(std::move(timeline)) {
    // Poll stops at the first event that is not yet due, so the list must be in time order. Being
    // stable, the sort keeps the given order for equal times: of two axes events at t = 1, the one
    // listed later wins.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.t < b.t; });
}

std::optional<ScriptedInput> ScriptedInput::Parse(const std::string& text, const std::string& file,
                                                  std::string& error) {
    using nlohmann::json;
    json doc;
    // Checked on the raw text, before the parser sees it. A valid timeline needs four levels: the
    // object, the events array, an event and its axes.
    if (BoundedRead::JsonDepth(text) > kMaxDepth) {
        error = file + ": nested deeper than " + std::to_string(kMaxDepth) + " levels";
        return std::nullopt;
    }
    try {
        doc = json::parse(text);
    } catch (const json::exception& e) {
        // Parse errors and numbers that do not fit a double (1e400) alike.
        error = file + ": not valid JSON (" + e.what() + ")";
        return std::nullopt;
    }
    const auto fail = [&](const std::string& pointer, const std::string& what) {
        error = file + ": " + pointer + ": " + what;
        return std::nullopt;
    };
    // The order of the tests matters: on a document that is not an object, doc["events"] would
    // throw, and this line is outside the try block.
    if (!doc.is_object() || !doc.contains("events") || !doc["events"].is_array())
        return fail("/events", "expected an array of events");
    std::vector<Event> timeline;
    const json& list = doc["events"];
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string at = "/events/" + std::to_string(i);
        const json& e = list[i];
        if (!e.is_object())
            return fail(at, "expected an object");
        for (const auto& [key, value] : e.items()) {
            if (key != "t" && key != "axes" && key != "press")
                return fail(at + "/" + key, "unknown key (t, axes or press)");
        }
        Event ev;
        // contains comes first because e is const, and looking up a missing key on a const json
        // object is undefined.
        if (!e.contains("t") || !e["t"].is_number() || !std::isfinite(e["t"].get<double>()) ||
            e["t"].get<double>() < 0)
            return fail(at + "/t", "expected a time in seconds, 0 or more");
        ev.t = e["t"].get<double>();
        if (e.contains("axes")) {
            const json& a = e["axes"];
            if (!a.is_array() || a.size() != 2 || !a[0].is_number() || !a[1].is_number())
                return fail(at + "/axes", "expected [horizontal, vertical]");
            // Checked as doubles: a double beyond a float's range cannot be cast to one.
            const double h = a[0].get<double>(), v = a[1].get<double>();
            // The negated form also turns away NaN, for which every comparison is false.
            if (!(std::abs(h) <= 1.0) || !(std::abs(v) <= 1.0))
                return fail(at + "/axes", "expected values in -1 … 1");
            ev.axes = glm::vec2(static_cast<float>(h), static_cast<float>(v));
        }
        if (e.contains("press")) {
            if (!e["press"].is_string() || e["press"].get<std::string>().empty())
                return fail(at + "/press", "expected the name of a button object");
            ev.press = e["press"].get<std::string>();
        }
        // One event may carry both axes and a press, but an event with neither is an error.
        if (!ev.axes && ev.press.empty())
            return fail(at, "expected axes or press");
        timeline.push_back(std::move(ev));
    }
    return ScriptedInput(std::move(timeline));
}

std::optional<ScriptedInput> ScriptedInput::Load(const std::string& path, std::string& error) {
    std::string text, why;
    if (!BoundedRead::File(path, kMaxBytes, text, why)) {
        error = path + ": " + why;
        return std::nullopt;
    }
    // The path doubles as the file name in front of Parse's error messages.
    return Parse(text, path, error);
}

void ScriptedInput::Poll(Input& input, double time) {
    // A frame starting at `time` takes every event up to it; the tolerance keeps t = 1.0 in the
    // frame that starts after sixty 1/60 s frames.
    while (next < events.size() && events[next].t <= time + 1e-9) {
        // A long frame may take several events. Their presses are all queued in order, while of
        // their axes only the last remains: with axes at t = 0.1 and t = 0.2, a first poll at 0.25
        // ends with the second.
        const Event& e = events[next++];
        if (e.axes)
            current = *e.axes;
        if (!e.press.empty())
            input.QueueButtonPress(e.press);
    }
}
