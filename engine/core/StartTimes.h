#pragma once
// Milestones of the program's start, for measuring the cold start (docs/performance.md). Off unless
// the environment sets BOOM_START_TIMES: then each mark writes "start: <what> <ms>" to stderr, in
// milliseconds since the moment the variable holds (nanoseconds since the epoch, as `date +%s%N`
// prints it just before the program is run), or since the first mark when it holds anything else.
// Costs one getenv the first time when off.
namespace StartTimes {
void Mark(const char* what);
}
