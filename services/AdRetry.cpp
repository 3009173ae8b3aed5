#include "services/AdRetry.hpp"

#include <algorithm>

double AdRetry::failed(double now) {
    const double delay = delay_;
    dueAt_ = now + delay;
    pending_ = true;
    delay_ = std::min(delay_ * 2.0, kLongestDelay);
    return delay;
}

void AdRetry::succeeded() {
    delay_ = kFirstDelay;
}

bool AdRetry::takeDue(double now) {
    // A little slack: frames of 1/60 s do not add up to whole seconds exactly.
    if (!pending_ || now + 1e-6 < dueAt_) {
        return false;
    }
    pending_ = false;
    return true;
}
