#pragma once
// Counts heap allocations made through operator new in the program that includes this header once
// (define BOOM_COUNT_ALLOCATIONS in exactly one source file before including it).
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

inline std::atomic<size_t> gAllocations{0};

#ifdef BOOM_COUNT_ALLOCATIONS
// The replaced new pairs with these deletes; GCC cannot see that and warns.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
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
