#pragma once
// The run trace: one JSON object per line, each with the frame number and the engine time, then
// "event" and its values. Modules report what happens through these calls; they cost nothing but
// a check while no TraceWriter is open (window play, tests that do not trace).
//   bus       {"name": event class}                      the event bus delivered an event
//   log       {"level": "Info"|"Warning"|"Error", "text"} a debug log line (TraceLogSink)
//   haptic    {"pattern": "LightImpact"|"Success"}
//   analytics {"kind", "name", "value"}                  a report to the analytics SDK
//   prefs     {"key", "value"}                           a stored preference changed (null: deleted)
//   scene     {"buildIndex"}                             a scene was loaded
//   watch     {"name", "active", "position", "euler", "components"}   written by the runner per frame
// Numbers are written with at most 5 decimals, so that a replay gives the same bytes.
#include <initializer_list>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/content/TraceWriter.h"

class Trace {
public:
    static bool IsOn();
    // A line of any kind; fields must be a JSON object (or null for none).
    static void Event(std::string_view kind, nlohmann::ordered_json fields = nullptr);
    // The same from plain fields, without a JSON document: what frequent events use, so that a
    // traced run allocates in its frames only what the game does.
    static void Line(std::string_view kind, std::initializer_list<TraceField> fields);
    static void Bus(std::string_view eventClass);
    static void Haptic(std::string_view pattern);
    static void Analytics(std::string_view kind, std::string_view name, double value);
    static void Prefs(std::string_view key, nlohmann::ordered_json value);
    static void SceneLoaded(int buildIndex);
};
