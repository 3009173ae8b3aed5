#pragma once

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace platform {

// While one lives, the leak checker of sanitizer builds ignores what this thread allocates.
// The windowing and OpenGL drivers keep process-wide state they never free (the desktop bus
// connection, the software renderer's compiled shaders); only calls into them go inside.
class DriverAllocations {
public:
#if defined(__SANITIZE_ADDRESS__)
    DriverAllocations() {
        __lsan_disable();
    }
    ~DriverAllocations() {
        __lsan_enable();
    }
#else
    // Not trivial, so a scope holding one reads as used.
    DriverAllocations() {}
    ~DriverAllocations() {}
#endif
    DriverAllocations(const DriverAllocations&) = delete;
    DriverAllocations& operator=(const DriverAllocations&) = delete;
};

} // namespace platform
