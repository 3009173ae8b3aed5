#include "platform/core/ComponentCast.hpp"

#include <utility>
#include <vector>

namespace platform::component_cast_detail {

namespace {

// The tables one thread made, freed when it ends.
class Tables {
public:
    Tables() = default;
    Tables(const Tables&) = delete;
    Tables& operator=(const Tables&) = delete;
    ~Tables() {
        for (auto& [table, drop] : tables_) {
            drop(table);
        }
    }
    void keep(void* table, void (*drop)(void*)) { tables_.emplace_back(table, drop); }

private:
    std::vector<std::pair<void*, void (*)(void*)>> tables_;
};

} // namespace

void keepTable(void* table, void (*drop)(void*)) {
    thread_local Tables tables;
    tables.keep(table, drop);
}

} // namespace platform::component_cast_detail
