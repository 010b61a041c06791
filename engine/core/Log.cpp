/*
 * Writes each log line to standard error when the console switch and minimum level allow it, then
 * to the registered sinks in the order they were added, whatever its level.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace {
struct LogState {
    std::vector<LogSink*> sinks;
    LogLevel consoleLevel = LogLevel::Info;
    bool consoleEnabled = true;
};
// Built on first use, so a sink constructed during static initialisation can already register.
LogState& State() {
    static LogState state;
    return state;
}
}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    if (s.consoleEnabled && level >= s.consoleLevel) {
        // A string_view need not end in a null character, so its length is passed as the
        // precision.
        std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(text.size()), text.data());
    }
    // A sink may add or remove sinks while writing: walk a copy.
    const std::vector<LogSink*> sinks = s.sinks;
    for (LogSink* sink : sinks)
        sink->Write(level, text);
}

void Log::AddSink(LogSink* sink) {
    State().sinks.push_back(sink);
}
void Log::RemoveSink(LogSink* sink) {
    auto& v = State().sinks;
    // Drops every entry for this sink, even if it was added twice; an unknown sink changes
    // nothing.
    v.erase(std::remove(v.begin(), v.end(), sink), v.end());
}
void Log::SetConsoleLevel(LogLevel minimum) {
    State().consoleLevel = minimum;
}
void Log::SetConsoleEnabled(bool enabled) {
    State().consoleEnabled = enabled;
}

MemoryLogSink::MemoryLogSink() {
    Log::AddSink(this);
}
MemoryLogSink::~MemoryLogSink() {
    Log::RemoveSink(this);
}
bool MemoryLogSink::Contains(LogLevel level, std::string_view fragment) const {
    return std::any_of(lines.begin(), lines.end(), [&](const Line& l) {
        return l.level == level && l.text.find(fragment) != std::string::npos;
    });
}
