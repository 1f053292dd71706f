#pragma once
// Counts heap allocations of the whole process, so that a benchmark can report how many one
// iteration makes: every call of the malloc family (malloc, calloc, realloc, the aligned forms),
// which operator new and the C library's own allocating functions go through. Link
// bench/support/AllocationCounter.cpp into the benchmark that uses it (glibc only).
#include <cstddef>

namespace bench {
std::size_t AllocationCount();
}  // namespace bench
