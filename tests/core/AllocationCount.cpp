#include "tests/core/AllocationCount.hpp"

#include <cstdlib>
#include <new>

namespace {
thread_local std::size_t allocations = 0;
} // namespace

namespace coretest {
std::size_t allocationCount() {
    return allocations;
}
} // namespace coretest

// Every plain new of the test executable goes through here (arrays and the sized and nothrow
// forms come back to these), so a test can tell whether a piece of code allocates at all.
void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept {
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
