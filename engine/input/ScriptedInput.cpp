#include "engine/input/ScriptedInput.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/input/Input.h"

ScriptedInput::ScriptedInput(std::vector<Event> timeline) : events(std::move(timeline)) {
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.t < b.t; });
}

std::optional<ScriptedInput> ScriptedInput::Parse(const std::string& text, const std::string& file,
                                                  std::string& error) {
    using nlohmann::json;
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::parse_error& e) {
        error = file + ": not valid JSON (" + e.what() + ")";
        return std::nullopt;
    }
    const auto fail = [&](const std::string& pointer, const std::string& what) {
        error = file + ": " + pointer + ": " + what;
        return std::nullopt;
    };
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
        if (!e.contains("t") || !e["t"].is_number() || !std::isfinite(e["t"].get<double>()) ||
            e["t"].get<double>() < 0)
            return fail(at + "/t", "expected a time in seconds, 0 or more");
        ev.t = e["t"].get<double>();
        if (e.contains("axes")) {
            const json& a = e["axes"];
            if (!a.is_array() || a.size() != 2 || !a[0].is_number() || !a[1].is_number())
                return fail(at + "/axes", "expected [horizontal, vertical]");
            const float h = a[0].get<float>(), v = a[1].get<float>();
            if (!std::isfinite(h) || !std::isfinite(v) || std::abs(h) > 1.0f || std::abs(v) > 1.0f)
                return fail(at + "/axes", "expected values in -1 … 1");
            ev.axes = glm::vec2(h, v);
        }
        if (e.contains("press")) {
            if (!e["press"].is_string() || e["press"].get<std::string>().empty())
                return fail(at + "/press", "expected the name of a button object");
            ev.press = e["press"].get<std::string>();
        }
        if (!ev.axes && ev.press.empty())
            return fail(at, "expected axes or press");
        timeline.push_back(std::move(ev));
    }
    return ScriptedInput(std::move(timeline));
}

std::optional<ScriptedInput> ScriptedInput::Load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return Parse(ss.str(), path, error);
}

void ScriptedInput::Poll(Input& input, double time) {
    // A frame starting at `time` takes every event up to it; the tolerance keeps t = 1.0 in the
    // frame that starts after sixty 1/60 s frames.
    while (next < events.size() && events[next].t <= time + 1e-9) {
        const Event& e = events[next++];
        if (e.axes)
            current = *e.axes;
        if (!e.press.empty())
            input.QueueButtonPress(e.press);
    }
}
