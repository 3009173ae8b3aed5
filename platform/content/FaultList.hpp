#pragma once

#include "platform/core/Status.hpp"

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace platform {

// The faults found in content, one line each, in the order found:
//   file:object/path: Component.field: what was expected
//   file:object/path: what was wrong
//   file:line:col: what is wrong with the JSON text
//   file: what is wrong with the file as a whole
// A line that is already listed is not listed twice (a bad template used in several places
// reports its own faults once).
class FaultList {
public:
    void add(std::string_view file, std::string_view where, std::string_view what);
    void addField(std::string_view file, std::string_view where, std::string_view label,
                  std::string_view expected);
    void addLine(std::string line);
    void append(const FaultList& other);
    // The lines of a failed call's message (nothing for a success).
    void append(const Status& failure);

    bool empty() const { return lines_.empty(); }
    std::size_t size() const { return lines_.size(); }
    const std::vector<std::string>& lines() const { return lines_; }
    // Every line, each ended by a line break.
    std::string text() const;
    // Success when empty, else a failure whose message is every line (no final line break).
    Status status() const;
    void clear();

private:
    std::vector<std::string> lines_;
    std::unordered_set<std::string> seen_;
};

} // namespace platform
