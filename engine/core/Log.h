#pragma once
// The debug log: info, warning and error lines, sent to every registered sink. Process-wide.
#include <string>
#include <string_view>
#include <vector>

enum class LogLevel { Info, Warning, Error };

const char* LogLevelName(LogLevel level);

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(LogLevel level, std::string_view text) = 0;
};

// Keeps every line, for tests.
class MemoryLogSink final : public LogSink {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };
    MemoryLogSink();            // adds itself
    ~MemoryLogSink() override;  // removes itself
    void Write(LogLevel level, std::string_view text) override {
        lines.push_back({level, std::string(text)});
    }
    bool Contains(LogLevel level, std::string_view fragment) const;
    std::vector<Line> lines;
};

class Log {
public:
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    static void Write(LogLevel level, std::string_view text);

    static void AddSink(LogSink* sink);
    static void RemoveSink(LogSink* sink);
    // The standard-error sink is on by default; headless runs may quieten info lines.
    static void SetConsoleLevel(LogLevel minimum);
    static void SetConsoleEnabled(bool enabled);
};
