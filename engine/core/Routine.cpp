#include "engine/core/Routine.h"

#include "engine/core/RoutineState.h"

#include <array>
#include <new>
#include <vector>

namespace {
// Frames are kept in 64-byte size classes up to 4 KiB; larger ones go to the heap each time.
constexpr std::size_t kClassBytes = 64;
constexpr std::size_t kClasses = 64;

struct FramePool {
    std::array<std::vector<void*>, kClasses> free;
    ~FramePool() {
        for (auto& list : free) {
            for (void* p : list)
                ::operator delete(p);
        }
    }
};
FramePool& Pool() {
    thread_local FramePool pool;
    return pool;
}
std::size_t ClassOf(std::size_t size) {
    return (size + kClassBytes - 1) / kClassBytes;
}
}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    const std::size_t c = ClassOf(size);
    if (c >= kClasses)
        return ::operator new(size);
    auto& list = Pool().free[c];
    if (list.empty())
        return ::operator new(c* kClassBytes);
    void* frame = list.back();
    list.pop_back();
    return frame;
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    const std::size_t c = ClassOf(size);
    if (c >= kClasses) {
        ::operator delete(frame);
        return;
    }
    auto& list = Pool().free[c];
    // Keeping the frame needs room in the list; when that cannot grow, give the frame back instead.
    try {
        list.push_back(frame);
    } catch (...) {
        ::operator delete(frame);
    }
}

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
