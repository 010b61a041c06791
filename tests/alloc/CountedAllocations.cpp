// This program counts its heap allocations, per thread and in all (app/HeapCounter.h).
#define BOOM_COUNT_ALLOCATIONS
#include "app/HeapCounter.h"
