#pragma once
// Input read once per frame into one state that gameplay reads (frame step 1).
// The virtual axes "Horizontal" and "Vertical" come from the sources; the strongest deflection of
// the frame wins, so a keyboard and a joystick can both be plugged in.
// Pointer events and named button presses of the frame are kept for the user interface.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/EngineSystem.h"
#include "engine/input/InputSource.h"
#include "engine/input/PointerEvent.h"

class Input final : public EngineSystem {
public:
    // The current engine's input, or nullptr when it has none.
    static Input* Get();
    // "Horizontal" or "Vertical" (-1 … 1); 0 for other names and when there is no input.
    static float GetAxis(std::string_view name);

    void AddSource(std::shared_ptr<InputSource> source);
    void RemoveSource(const InputSource* source);
    const std::vector<std::shared_ptr<InputSource>>& Sources() const { return sources; }

    glm::vec2 Axes() const { return axes; }

    // Filled by the window (or a test) between frames; taken at the next input step and then
    // readable for the whole frame.
    void QueuePointerEvent(const PointerEvent& e) { queuedPointers.push_back(e); }
    void QueueButtonPress(std::string objectName) { queuedPresses.push_back(std::move(objectName)); }
    const std::vector<PointerEvent>& PointerEvents() const { return pointerEvents; }
    const std::vector<std::string>& ButtonPresses() const { return buttonPresses; }
    // A user interface that took a pointer (a button under the finger) claims it here, so that the
    // joystick does not also use it.
    void ClaimPointer(int64_t pointerId);
    bool IsPointerClaimed(int64_t pointerId) const;

    void ReadInput() override;
    // Number of input steps run so far (1 during the first frame's input step).
    uint64_t StepCount() const { return stepCount; }

private:
    std::vector<std::shared_ptr<InputSource>> sources;
    glm::vec2 axes{0.0f};
    std::vector<PointerEvent> queuedPointers, pointerEvents;
    std::vector<std::string> queuedPresses, buttonPresses;
    std::vector<int64_t> claimedPointers;
    uint64_t stepCount = 0;
};
