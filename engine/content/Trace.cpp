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

void Trace::Bus(std::string_view eventClass) {
    if (IsOn())
        Event("bus", {{"name", eventClass}});
}

void Trace::Haptic(std::string_view pattern) {
    if (IsOn())
        Event("haptic", {{"pattern", pattern}});
}

void Trace::Analytics(std::string_view kind, std::string_view name, double value) {
    if (IsOn())
        Event("analytics", {{"kind", kind}, {"name", name}, {"value", value}});
}

void Trace::Prefs(std::string_view key, ordered_json value) {
    if (IsOn())
        Event("prefs", {{"key", key}, {"value", std::move(value)}});
}

void Trace::SceneLoaded(int buildIndex) {
    if (IsOn())
        Event("scene", {{"buildIndex", buildIndex}});
}
