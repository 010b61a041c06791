#pragma once
// The scheduler's record of one started routine.
#include <coroutine>
#include <cstdint>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

class Component;

class RoutineState {
public:
    uint64_t id = 0;
    Component* owner = nullptr;
    ObjectId ownerId;
    Routine::Handle root;                 // the outermost coroutine, owned here
    std::coroutine_handle<> resumePoint;  // the innermost suspended coroutine
    RoutineWait wait = RoutineWait::None;
    double secondsLeft = 0.0;
    uint64_t waitFrame = 0;  // the frame in which the current wait began
    bool running = false;
    bool stopped = false;
};
