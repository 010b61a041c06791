/*
 * Plays a recording back by using up one stored frame per Poll, whatever time is passed in.
 */
#include "app/ReplayInput.h"

#include "engine/input/Input.h"

ReplayInput::ReplayInput(std::vector<ReplayFrame> recorded) : frames(std::move(recorded)) {}

void ReplayInput::Poll(Input& input, double /*time*/) {
    if (next >= frames.size()) {
        // Otherwise the last frame's axes would stay held.
        current = glm::vec2(0.0f);
        return;
    }
    const ReplayFrame& f = frames[next++];
    current = f.axes;
    for (const std::string& p : f.presses)
        input.QueueButtonPress(p);
}
