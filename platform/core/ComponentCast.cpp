#include "platform/core/ComponentCast.hpp"

#include <utility>
#include <vector>

namespace platform::component_cast_detail {

namespace {

// Set on a thread once its tables are dropped.
thread_local bool dropped = false;

// The tables one thread made, dropped when it ends.
class Tables {
public:
    Tables() = default;
    Tables(const Tables&) = delete;
    Tables& operator=(const Tables&) = delete;
    ~Tables() {
        dropped = true;
        for (auto& [table, drop] : tables_) {
            drop(table);
        }
    }
    void keep(void* table, void (*drop)(void*)) { tables_.emplace_back(table, drop); }

private:
    std::vector<std::pair<void*, void (*)(void*)>> tables_;
};

} // namespace

bool keepTable(void* table, void (*drop)(void*)) {
    if (dropped) {
        return false;
    }
    thread_local Tables tables;
    tables.keep(table, drop);
    return true;
}

} // namespace platform::component_cast_detail
