#pragma once
// The input timeline of headless runs:
//   {"events": [{"t": 0.0, "axes": [1, 0]}, {"t": 1.0, "axes": [0, 0]}, {"t": 6.0, "press":
//   "ContinueButton"}]}
// Axes hold until the next axes event. An event applies in the first frame that starts at or after
// its time t (seconds of engine time). A press clicks the active UI button of that object name.
#include <optional>
#include <string>
#include <vector>

#include "engine/input/InputSource.h"

class ScriptedInput final : public InputSource {
public:
    struct Event {
        double t = 0.0;
        std::optional<glm::vec2> axes;
        std::string press;
    };

    // Parses a timeline; on failure returns nullopt and sets error to "<file>: <JSON pointer>: <what>".
    static std::optional<ScriptedInput> Parse(const std::string& text, const std::string& fileName,
                                              std::string& error);
    static std::optional<ScriptedInput> Load(const std::string& path, std::string& error);

    ScriptedInput() = default;
    explicit ScriptedInput(std::vector<Event> timeline);
    const std::vector<Event>& Events() const { return events; }

    void Poll(Input& input, double time) override;
    glm::vec2 Axes() const override { return current; }

private:
    std::vector<Event> events;  // sorted by t (stable)
    size_t next = 0;
    glm::vec2 current{0.0f};
};
