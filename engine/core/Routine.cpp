#include "engine/core/Routine.h"

#include "engine/core/RoutineState.h"

#include <array>
#include <cstddef>
#include <new>
#include <vector>

namespace {
// Frames are kept in 64-byte size classes up to 4 KiB on free lists threaded through the freed
// frames themselves, so that neither taking nor giving back a frame allocates. New frames are cut
// from 64 KiB blocks: one allocation serves the first few hundred frames in flight, and the
// scheduler takes the first block when the engine is made (ReserveFrames), not in a frame of play.
constexpr std::size_t kClassBytes = 64;
constexpr std::size_t kClasses = 64;
constexpr std::size_t kBlockBytes = 64 * 1024;

struct FreeFrame {
    FreeFrame* next;
};

class FrameStore {
public:
    ~FrameStore() {
        // A frame still in use keeps its block (a routine outliving its thread's store).
        if (live != 0)
            return;
        for (std::byte* block : blocks)
            ::operator delete(block);
    }
    void Reserve() {
        if (blocks.empty())
            NewBlock();
    }
    void* Take(std::size_t c) {
        ++live;
        if (FreeFrame* frame = free[c]) {
            free[c] = frame->next;
            return frame;
        }
        const std::size_t bytes = c * kClassBytes;
        if (left < bytes)
            NewBlock();
        void* frame = cursor;
        cursor += bytes;
        left -= bytes;
        return frame;
    }
    void Give(void* frame, std::size_t c) noexcept {
        --live;
        free[c] = ::new (frame) FreeFrame{free[c]};
    }

private:
    void NewBlock() {
        // What is left of the old block is too small for this frame; it stays unused.
        blocks.reserve(blocks.size() + 1);
        cursor = static_cast<std::byte*>(::operator new(kBlockBytes));
        blocks.push_back(cursor);
        left = kBlockBytes;
    }
    std::array<FreeFrame*, kClasses> free{};
    std::vector<std::byte*> blocks;
    std::byte* cursor = nullptr;
    std::size_t left = 0;
    std::size_t live = 0;
};
FrameStore& Store() {
    thread_local FrameStore store;
    return store;
}
std::size_t ClassOf(std::size_t size) {
    return (size + kClassBytes - 1) / kClassBytes;
}
}  // namespace

void Routine::ReserveFrames() {
    Store().Reserve();
}

void* Routine::promise_type::operator new(std::size_t size) {
    const std::size_t c = ClassOf(size);
    if (c >= kClasses)
        return ::operator new(size);
    return Store().Take(c);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    const std::size_t c = ClassOf(size);
    if (c >= kClasses) {
        ::operator delete(frame);
        return;
    }
    Store().Give(frame, c);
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
