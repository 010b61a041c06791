#pragma once
// Heap allocations made through operator new so far, for --profile. Only the boomblade program counts
// them (app/main.cpp replaces operator new); elsewhere the count stays 0.
#include <atomic>
#include <cstdint>

namespace HeapCounter {
inline std::atomic<uint64_t> allocations{0};
inline uint64_t Count() {
    return allocations.load(std::memory_order_relaxed);
}
}  // namespace HeapCounter
