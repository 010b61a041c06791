/*
 * Passes log lines on to the trace, and is registered with the log from construction to
 * destruction.
 */
#include "engine/content/TraceLogSink.h"

#include "engine/content/Trace.h"

TraceLogSink::TraceLogSink() {
    Log::AddSink(this);
}
TraceLogSink::~TraceLogSink() {
    Log::RemoveSink(this);
}

void TraceLogSink::Write(LogLevel level, std::string_view text) {
    if (Trace::IsOn())
        Trace::Line("log", {{"level", LogLevelName(level)}, {"text", text}});
}
