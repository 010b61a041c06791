#pragma once
// Sends every debug log line to the trace as a "log" line. Adds itself to the log while alive.
#include "engine/core/Log.h"

class TraceLogSink final : public LogSink {
public:
    TraceLogSink();
    ~TraceLogSink() override;
    TraceLogSink(const TraceLogSink&) = delete;
    TraceLogSink& operator=(const TraceLogSink&) = delete;
    void Write(LogLevel level, std::string_view text) override;
};
