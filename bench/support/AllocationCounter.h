#pragma once
// Counts heap allocations of the whole process, so that a benchmark can report how many one
// iteration makes. Link bench/support/AllocationCounter.cpp into the benchmark that uses it.
#include <cstddef>

namespace bench {
std::size_t AllocationCount();
}  // namespace bench
