#pragma once
// Heap allocations made through operator new so far (--profile, the benchmarks). A program counts
// them when exactly one of its source files defines BOOM_COUNT_ALLOCATIONS before including this
// (app/main.cpp does for boomblade); elsewhere the count stays 0. The other forms of operator new
// (nothrow, arrays) go through the replaced one.
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace HeapCounter {
inline std::atomic<uint64_t> allocations{0};
inline uint64_t Count() {
    return allocations.load(std::memory_order_relaxed);
}
}  // namespace HeapCounter

#ifdef BOOM_COUNT_ALLOCATIONS
// The replaced new pairs with these deletes; GCC cannot see that and warns.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    HeapCounter::allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#endif
