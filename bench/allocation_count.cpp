// The global operator new and delete of the benchmark binary, counting every
// allocation. Single-threaded benchmarks, but the count is atomic anyway:
// Google Benchmark may allocate from its own threads.
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

#include "bench/support/allocation_count.hpp"

namespace {

// Constant-initialized, so the counter is ready before any dynamic initializer in the program can
// allocate.
std::atomic<uint64_t> g_allocations{0};

// Counts each request, even one that then fails, and returns null on failure so that the throwing
// and the nothrow operators can share it.
void* allocate(std::size_t n, std::size_t alignment) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // operator new must return a non-null pointer for zero bytes, while malloc(0) may return null.
    if (n == 0) n = 1;
    // aligned_alloc is given a size rounded up to a multiple of the alignment: 100 bytes at
    // alignment 64 become 128. Memory from either branch may be released with std::free, which is
    // why every delete below is the same.
    void* p = alignment <= alignof(std::max_align_t) ? std::malloc(n)
                                                      : std::aligned_alloc(alignment, (n + alignment - 1) / alignment * alignment);
    return p;
}

void* allocateOrThrow(std::size_t n, std::size_t alignment) {
    if (void* p = allocate(n, alignment)) return p;
    throw std::bad_alloc();
}

}  // namespace

namespace bench {
// A running total that is not reset here; the count for a stretch of code is the difference of two
// readings.
uint64_t allocationsSoFar() { return g_allocations.load(std::memory_order_relaxed); }
}  // namespace bench

void* operator new(std::size_t n) { return allocateOrThrow(n, alignof(std::max_align_t)); }
void* operator new[](std::size_t n) { return allocateOrThrow(n, alignof(std::max_align_t)); }
void* operator new(std::size_t n, std::align_val_t a) { return allocateOrThrow(n, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t n, std::align_val_t a) { return allocateOrThrow(n, static_cast<std::size_t>(a)); }
// The nothrow forms call allocate directly: an exception leaving a noexcept function would end the
// program.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return allocate(n, alignof(std::max_align_t)); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return allocate(n, alignof(std::max_align_t)); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
