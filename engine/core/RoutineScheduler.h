#pragma once
// Steps the routines of all components: seconds and next-frame waits at frame step 6, end-of-frame
// waits at step 9. A routine belongs to its component and ends with it.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/core/RoutineState.h"

class Component;

class RoutineScheduler {
public:
    // Room for kReserved routines at once is made here, with the engine: records, lists and the
    // first block of coroutine frames, so that the routines a play starts (a split's children, the
    // kill markers, the result screen) allocate nothing until more than that run together.
    static constexpr size_t kReserved = 256;
    RoutineScheduler();
    ~RoutineScheduler();
    RoutineHandle Start(Component& owner, Routine routine, uint64_t frame);
    void Stop(RoutineHandle handle);
    void StopAll(const Component& owner);
    void StopAll();
    // Resumes waits for seconds (deltaTime added for frames after the wait began) and for the next frame.
    void ResumeTimed(uint64_t frame, float deltaTime);
    // Resumes the routines that were waiting for the end of the frame when this step began.
    void ResumeEndOfFrame(uint64_t frame);
    size_t Count() const;

private:
    void Resume(RoutineState& state, uint64_t frame);
    void Sweep();
    std::vector<std::unique_ptr<RoutineState>> states;
    std::vector<std::unique_ptr<RoutineState>> spare;
    std::vector<RoutineState*> due;
    uint64_t nextId = 1;
    int depth = 0;
};
