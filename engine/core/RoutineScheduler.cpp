/*
 * Runs a started routine's first step at once, then resumes it from the two per-frame passes when
 * its wait is over. A pass first gathers the due records and then resumes them, in the order they
 * were started. Stopping only marks a record; Sweep later destroys the coroutine frame and returns
 * the record to the spare list, and does so only while no routine is running.
 */
#include "engine/core/RoutineScheduler.h"

#include <algorithm>
#include <exception>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

// A wait of s seconds resumes once the frame times added since reach s; the tolerance absorbs
// float rounding so that 60 frames of 1/60 s make exactly one second.
static constexpr double kWaitTolerance = 1e-6;

RoutineScheduler::RoutineScheduler() {
    states.reserve(kReserved);
    due.reserve(kReserved);
    spare.reserve(kReserved);
    while (spare.size() < kReserved)
        spare.push_back(std::make_unique<RoutineState>());
    Routine::ReserveFrames();
}

// Coroutine handles do not free their frames, so the frames are destroyed here before the records
// go.
RoutineScheduler::~RoutineScheduler() {
    StopAll();
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine, uint64_t frame) {
    if (!routine.Valid())
        return {};
    std::unique_ptr<RoutineState> state;
    if (spare.empty()) {
        state = std::make_unique<RoutineState>();
    } else {
        state = std::move(spare.back());
        spare.pop_back();
        *state = RoutineState();
    }
    state->id = nextId++;
    state->owner = &owner;
    state->ownerId = owner.Id();
    // Takes the frame from the Routine argument, whose destructor would otherwise destroy it.
    state->root = routine.Release();
    state->root.promise().state = state.get();
    state->resumePoint = state->root;
    RoutineState& ref = *state;
    // Listed before its first step, so that the step can already stop it. The record is on the
    // heap, so ref stays valid if the list grows.
    states.push_back(std::move(state));
    Resume(ref, frame);
    const RoutineHandle handle{ref.id};
    Sweep();
    return handle;
}

void RoutineScheduler::Resume(RoutineState& state, uint64_t frame) {
    if (state.stopped || !Object::IsAlive(state.ownerId)) {
        state.stopped = true;
        return;
    }
    state.wait = RoutineWait::None;
    state.running = true;
    ++depth;
    state.resumePoint.resume();
    --depth;
    state.running = false;
    if (state.root.done()) {
        // A nested routine's exception arrives here too, rethrown through each awaiting routine
        // unless one catches it.
        if (auto e = state.root.promise().exception) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& ex) {
                Log::Error("A routine of '" + state.owner->gameObject().Name() + "' failed: " + ex.what());
            } catch (...) {
                Log::Error("A routine of '" + state.owner->gameObject().Name() + "' failed");
            }
        }
        state.stopped = true;
    } else {
        state.waitFrame = frame;
    }
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    for (auto& s : states) {
        // An empty handle matches nothing, since ids start at 1.
        if (s->id == handle.id)
            s->stopped = true;
    }
    Sweep();
}

void RoutineScheduler::StopAll(const Component& owner) {
    bool any = false;
    for (auto& s : states) {
        if (s->owner == &owner) {
            s->stopped = true;
            any = true;
        }
    }
    if (any)
        Sweep();
}

void RoutineScheduler::StopAll() {
    for (auto& s : states)
        s->stopped = true;
    Sweep();
}

void RoutineScheduler::ResumeTimed(uint64_t frame, float deltaTime) {
    due.clear();
    for (auto& s : states) {
        // A wait starts counting in the frame after it began: 0.5 s begun in frame 10, with frames
        // of 0.25 s, resumes in frame 12.
        if (s->stopped || s->waitFrame >= frame)
            continue;
        if (s->wait == RoutineWait::Seconds) {
            s->secondsLeft -= deltaTime;
            if (s->secondsLeft <= kWaitTolerance)
                due.push_back(s.get());
        } else if (s->wait == RoutineWait::NextFrame) {
            due.push_back(s.get());
        }
    }
    // Resuming may start routines (appended to states); the states in due stay where they are.
    for (RoutineState* s : due)
        Resume(*s, frame);
    Sweep();
}

void RoutineScheduler::ResumeEndOfFrame(uint64_t frame) {
    due.clear();
    for (auto& s : states) {
        // No waitFrame test here, so a wait begun earlier in this frame ends in this pass; one
        // begun during the pass is not in due and stays for the next.
        if (!s->stopped && s->wait == RoutineWait::EndOfFrame)
            due.push_back(s.get());
    }
    for (RoutineState* s : due)
        Resume(*s, frame);
    Sweep();
}

size_t RoutineScheduler::Count() const {
    return static_cast<size_t>(
        std::count_if(states.begin(), states.end(), [](const auto& s) { return !s->stopped; }));
}

void RoutineScheduler::Sweep() {
    if (depth > 0)
        return;  // a routine is running: its frame cannot be freed under it
    for (auto& s : states) {
        if (s->stopped && !s->running && s->root) {
            // Destroying the outer frame destroys the nested routines it awaits.
            std::exchange(s->root, {}).destroy();
        }
    }
    // Ended records are kept for the next routines, so that starting one allocates nothing.
    for (auto& s : states) {
        if (!s->root)
            spare.push_back(std::move(s));
    }
    // Records moved to spare left null pointers behind; the others keep their order.
    std::erase_if(states, [](const auto& s) { return !s; });
}
