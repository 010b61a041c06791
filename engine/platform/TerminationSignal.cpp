/*
 * Turns SIGINT and SIGTERM into one process-wide flag that the program polls, and that code can
 * also set or clear itself.
 */
#include "engine/platform/TerminationSignal.h"

#include <csignal>

#include <SDL.h>

namespace {
volatile std::sig_atomic_t terminationRequested = 0;

// Only stores to a sig_atomic_t, which a handler may do whatever code it interrupted.
extern "C" void OnTerminationSignal(int) { terminationRequested = 1; }
}  // namespace

void InstallTerminationSignalHandlers() {
    static const bool installed = [] {
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        struct sigaction action {};
        action.sa_handler = OnTerminationSignal;
        sigemptyset(&action.sa_mask);
        // System calls cut short by the signal resume where they can, instead of failing with
        // EINTR.
        action.sa_flags = SA_RESTART;
        sigaction(SIGINT, &action, nullptr);
        sigaction(SIGTERM, &action, nullptr);
        return true;
    }();
    (void)installed;
}

bool TerminationRequested() { return terminationRequested != 0; }

void RequestTermination() { terminationRequested = 1; }

void ClearTerminationRequest() { terminationRequested = 0; }
