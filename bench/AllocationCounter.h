#pragma once
// Counts heap allocations made through operator new in the program that includes this header once
// with BOOM_COUNT_ALLOCATIONS defined before it (app/HeapCounter.h does the counting).
#include "app/HeapCounter.h"

inline std::atomic<uint64_t>& gAllocations = HeapCounter::allocations;
