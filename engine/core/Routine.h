#pragma once
// Resumable routines: C++20 coroutines owned by a component and stepped by the engine.
//
//   Routine Blink() {
//       co_await WaitForSeconds(0.5f);   // scaled time, resumes on the first frame at or after it
//       co_await WaitForNextFrame();     // resumes in the next frame's routine step
//       co_await WaitForEndOfFrame();    // resumes after this frame's rendering
//       co_await OtherRoutine();         // runs another routine to its end, in place
//   }
//   StartRoutine(Blink());               // the first step runs at once
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>

class RoutineState;

enum class RoutineWait : uint8_t { None, Seconds, NextFrame, EndOfFrame };

class Routine {
public:
    struct promise_type {
        RoutineState* state = nullptr;
        std::coroutine_handle<> continuation;
        std::exception_ptr exception;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { exception = std::current_exception(); }

        // Routine frames come from a store of the thread's own (per-size free lists over a few large
        // blocks), so that starting a routine allocates nothing once the store's first block exists.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle(h) {}
    Routine(Routine&& other) noexcept : handle(std::exchange(other.handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle)
                handle.destroy();
            handle = std::exchange(other.handle, {});
        }
        return *this;
    }
    ~Routine() {
        if (handle)
            handle.destroy();
    }

    // Makes the calling thread's frame store take its first block now (the scheduler does, when an
    // engine is made), so that the first routines of play do not allocate it.
    static void ReserveFrames();

    bool Valid() const { return static_cast<bool>(handle); }
    Handle Release() { return std::exchange(handle, {}); }

    // Awaiting a routine from another one runs it in place; the caller resumes when it ends.
    bool await_ready() const noexcept { return !handle || handle.done(); }
    std::coroutine_handle<> await_suspend(Handle caller) noexcept;
    void await_resume();

private:
    Handle handle;
};

// Handle to a started routine, for StopRoutine. Empty when the routine did not start.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

struct RoutineWaitAwaiter {
    RoutineWait kind;
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};

inline RoutineWaitAwaiter WaitForSeconds(float seconds) {
    return {RoutineWait::Seconds, seconds};
}
inline RoutineWaitAwaiter WaitForNextFrame() {
    return {RoutineWait::NextFrame, 0.0f};
}
inline RoutineWaitAwaiter WaitForEndOfFrame() {
    return {RoutineWait::EndOfFrame, 0.0f};
}
