#pragma once

#include <cstddef>

namespace coretest {

// Heap allocations made on this thread so far, counted by the test executable's own global
// operator new (AllocationCount.cpp).
std::size_t allocationCount();

} // namespace coretest
