#include "engine/core/Routine.h"

#include "engine/core/RoutineState.h"

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    promise_type& p = h.promise();
    if (p.continuation) {
        if (p.state)
            p.state->resumePoint = p.continuation;
        return p.continuation;
    }
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::await_suspend(Handle caller) noexcept {
    promise_type& child = handle.promise();
    child.state = caller.promise().state;
    child.continuation = caller;
    if (child.state)
        child.state->resumePoint = handle;
    return handle;
}

void Routine::await_resume() {
    if (handle && handle.promise().exception)
        std::rethrow_exception(handle.promise().exception);
}

void RoutineWaitAwaiter::await_suspend(Routine::Handle h) noexcept {
    RoutineState* state = h.promise().state;
    if (!state)
        return;
    state->resumePoint = h;
    state->wait = kind;
    state->secondsLeft = seconds;
}
