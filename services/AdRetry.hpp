#pragma once

// When to ask again for an ad whose load failed: one second after the first failure, twice as
// long after each further failure in a row, at most 64 seconds, and back to one second once a
// load succeeds. A network that has no ad to give is not asked again every half second for as
// long as the game runs. One per kind of ad; times are the run's real time.
class AdRetry {
public:
    static constexpr double kFirstDelay = 1.0;
    static constexpr double kLongestDelay = 64.0;

    // A load failed at `now`: a retry is due after the current delay, which then doubles.
    // Returns the delay.
    double failed(double now);
    void succeeded();
    // A new request is on its way (asked for by the game): no retry is pending any more.
    void cancel() { pending_ = false; }
    // A pending retry has come due; it is taken (no longer pending).
    bool takeDue(double now);

    bool pending() const { return pending_; }
    double dueAt() const { return dueAt_; }
    double nextDelay() const { return delay_; }

private:
    double delay_ = kFirstDelay;
    double dueAt_ = 0.0;
    bool pending_ = false;
};
