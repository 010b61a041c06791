#pragma once
// Feeds a recording's per-frame axes and button presses back into Input, one entry per frame
// (the first Poll gives frame 1). After the last entry the axes rest at (0, 0).
#include <vector>

#include "app/ReplayFile.h"
#include "engine/input/InputSource.h"

class ReplayInput final : public InputSource {
public:
    explicit ReplayInput(std::vector<ReplayFrame> frames);
    void Poll(Input& input, double time) override;
    glm::vec2 Axes() const override { return current; }

private:
    std::vector<ReplayFrame> frames;
    size_t next = 0;
    glm::vec2 current{0.0f};
};
