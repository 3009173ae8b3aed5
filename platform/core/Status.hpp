#pragma once

#include <optional>
#include <string>
#include <utility>

namespace platform {

// What a fallible engine call returns: success, or failure with one line that says what went
// wrong, written for the person who reads it (a player at the command line, a level designer,
// a test). Every fallible call of the engine layer reports this way, so callers never have to
// guess whether a call signals failure through a flag, an out-parameter or the log. It is
// [[nodiscard]]: a failure that nobody looks at is a fault of the caller. Content validation,
// which finds many faults at once, collects them in a FaultList and returns a Status whose
// message is the whole list.
class [[nodiscard]] Status {
public:
    static Status Ok() { return Status(); }
    static Status Fail(std::string message) { return Status(std::move(message)); }

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    // Empty on success.
    const std::string& message() const { return message_; }

private:
    Status() = default;
    explicit Status(std::string message) : message_(std::move(message)), failed_(true) {}

    std::string message_;
    bool failed_ = false;
};

// A value, or the reason there is none.
template <class T> class [[nodiscard]] Result {
public:
    Result(T value) : value_(std::move(value)) {}
    Result(Status failure) : failure_(std::move(failure)) {}

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    // Only on success.
    T& value() { return *value_; }
    const T& value() const { return *value_; }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }
    // Empty on success.
    const std::string& message() const { return failure_.message(); }
    Status status() const { return ok() ? Status::Ok() : failure_; }

private:
    std::optional<T> value_;
    Status failure_ = Status::Ok();
};

} // namespace platform
