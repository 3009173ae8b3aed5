/*
 * Builds fault lines and keeps them once each, in the order they came. Both add methods and both
 * appends end in addLine, which keeps the vector and the set in step. status joins the lines into
 * one message and append splits such a message again, so faults can travel through a Status.
 */
#include "platform/content/FaultList.hpp"

namespace platform {

void FaultList::add(std::string_view file, std::string_view where, std::string_view what) {
    std::string line;
    // The 3 covers two colons and a space: "a.json", "Snake" and "bad" make "a.json:Snake: bad", 6
    // + 5 + 3 + 3 = 17 characters.
    line.reserve(file.size() + where.size() + what.size() + 3);
    line.append(file);
    line.push_back(':');
    if (!where.empty()) {
        line.append(where);
        line.push_back(':');
    }
    line.push_back(' ');
    line.append(what);
    addLine(std::move(line));
}

void FaultList::addField(std::string_view file, std::string_view where, std::string_view label,
                         std::string_view expected) {
    std::string what;
    what.reserve(label.size() + expected.size() + 2);
    what.append(label);
    what.append(": ");
    what.append(expected);
    add(file, where, what);
}

void FaultList::addLine(std::string line) {
    // The set takes a copy first, so the line can then be moved.
    if (seen_.insert(line).second) {
        lines_.push_back(std::move(line));
    }
}

void FaultList::append(const FaultList& other) {
    for (const auto& line : other.lines_) {
        addLine(line);
    }
}

void FaultList::append(const Status& failure) {
    const std::string& message = failure.message();
    std::size_t start = 0;
    while (start < message.size()) {
        std::size_t end = message.find('\n', start);
        if (end == std::string::npos) {
            end = message.size();
        }
        // Skips empty lines: "a\n\nb" adds just "a" and "b".
        if (end > start) {
            addLine(message.substr(start, end - start));
        }
        start = end + 1;
    }
}

Status FaultList::status() const {
    if (lines_.empty()) {
        return Status::Ok();
    }
    std::string message = text();
    // Drops the last line break; the early return above ensures there is one.
    message.pop_back();
    return Status::Fail(std::move(message));
}

std::string FaultList::text() const {
    std::string out;
    for (const auto& line : lines_) {
        out += line;
        out += '\n';
    }
    return out;
}

// Both must be emptied, or a line seen earlier could not be added again.
void FaultList::clear() {
    lines_.clear();
    seen_.clear();
}

} // namespace platform
