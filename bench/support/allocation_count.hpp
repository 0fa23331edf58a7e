// Counts the heap allocations made through operator new in this process
// (bench/allocation_count.cpp replaces the global operator new), so that a
// benchmark can show that its measured calls allocate nothing.
#pragma once
#include <cstdint>

namespace bench {

uint64_t allocationsSoFar();

// Allocations per run of f, over a few runs made outside the timed loop (the
// timing loop itself may allocate on its first pass).
template <class F>
double allocationsPerRun(F&& f, int runs = 8) {
    const uint64_t before = allocationsSoFar();
    for (int i = 0; i < runs; ++i) f();
    return static_cast<double>(allocationsSoFar() - before) / runs;
}

}  // namespace bench
