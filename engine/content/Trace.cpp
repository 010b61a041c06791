/*
 * Hands trace calls to the current TraceWriter and drops them when there is none. Calls with a few
 * plain values go through Line, which needs no JSON document, while Prefs goes through Event
 * because its value can be any JSON.
 */
#include "engine/content/Trace.h"

#include "engine/content/TraceWriter.h"

using nlohmann::ordered_json;

bool Trace::IsOn() {
    return TraceWriter::Current() != nullptr;
}

void Trace::Event(std::string_view kind, ordered_json fields) {
    if (TraceWriter* w = TraceWriter::Current())
        w->Write(kind, fields);
}

void Trace::Line(std::string_view kind, std::initializer_list<TraceField> fields) {
    if (TraceWriter* w = TraceWriter::Current())
        w->WriteLine(kind, fields);
}

void Trace::Bus(std::string_view eventClass) {
    // Asking first avoids building the field list when nobody is tracing.
    if (IsOn())
        Line("bus", {{"name", eventClass}});
}

void Trace::Haptic(std::string_view pattern) {
    if (IsOn())
        Line("haptic", {{"pattern", pattern}});
}

void Trace::Analytics(std::string_view kind, std::string_view name, double value) {
    if (IsOn())
        Line("analytics", {{"kind", kind}, {"name", name}, {"value", value}});
}

void Trace::Prefs(std::string_view key, ordered_json value) {
    if (IsOn())
        Event("prefs", {{"key", key}, {"value", std::move(value)}});
}

void Trace::SceneLoaded(int buildIndex) {
    if (IsOn())
        Line("scene", {{"buildIndex", buildIndex}});
}
