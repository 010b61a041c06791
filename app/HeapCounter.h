#pragma once
// Heap allocations made through operator new so far (--profile, the benchmarks, the allocation
// tests). A program counts them when exactly one of its source files defines BOOM_COUNT_ALLOCATIONS
// before including this (app/main.cpp does for boomblade); elsewhere the counts stay 0. Every form
// of operator new and delete is replaced, not only the plain one: a sanitizer's runtime supplies
// the forms a program leaves out, and its news paired with our deletes are a mismatch.
//
// Two counts: the whole process's, and the calling thread's own (a frame is the main thread's
// work; the save and report threads allocate on their own time):
//     HeapCounter::ThreadScope scope;
//     engine.Tick(dt);
//     scope.Count();   // what this thread allocated during the tick
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace HeapCounter {
inline std::atomic<uint64_t> allocations{0};
// Plain and constant-initialised, so that operator new reaches it without a guard or a call.
constinit inline thread_local uint64_t threadAllocations = 0;

inline uint64_t Count() {
    return allocations.load(std::memory_order_relaxed);
}
inline uint64_t ThisThread() {
    return threadAllocations;
}

// The calling thread's allocations from the scope's start.
class ThreadScope {
public:
    ThreadScope() : start(ThisThread()) {}
    uint64_t Count() const { return ThisThread() - start; }

private:
    uint64_t start;
};
}  // namespace HeapCounter

#ifdef BOOM_COUNT_ALLOCATIONS
namespace HeapCounter {
inline void Counted() {
    allocations.fetch_add(1, std::memory_order_relaxed);
    ++threadAllocations;
}
}  // namespace HeapCounter

// The replaced new pairs with these deletes; GCC cannot see that and warns.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace HeapCounter {
inline void* Allocate(std::size_t size) {
    Counted();
    return std::malloc(size ? size : 1);
}
inline void* AllocateAligned(std::size_t size, std::align_val_t align) {
    Counted();
    const auto alignment = static_cast<std::size_t>(align);
    // aligned_alloc wants a size that is a multiple of the alignment.
    const std::size_t rounded = (size + alignment - 1) / alignment * alignment;
    return std::aligned_alloc(alignment, rounded ? rounded : alignment);
}
inline void* OrThrow(void* p) {
    if (!p)
        throw std::bad_alloc();
    return p;
}
}  // namespace HeapCounter

void* operator new(std::size_t size) {
    return HeapCounter::OrThrow(HeapCounter::Allocate(size));
}
void* operator new[](std::size_t size) {
    return HeapCounter::OrThrow(HeapCounter::Allocate(size));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return HeapCounter::Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return HeapCounter::Allocate(size);
}
void* operator new(std::size_t size, std::align_val_t align) {
    return HeapCounter::OrThrow(HeapCounter::AllocateAligned(size, align));
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return HeapCounter::OrThrow(HeapCounter::AllocateAligned(size, align));
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return HeapCounter::AllocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return HeapCounter::AllocateAligned(size, align);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
#endif
