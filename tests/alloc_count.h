// Heap allocations the test binary has made so far: every global operator
// new counts itself (defined in alloc_test.cpp).
#pragma once

#include <cstdint>

namespace qv::test {
uint64_t heap_allocation_count();
} // namespace qv::test
