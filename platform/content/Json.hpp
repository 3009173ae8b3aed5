#pragma once

#include <nlohmann/json.hpp>

namespace platform::content {

// Content keeps the order of keys as written: components run their hooks in file order.
using Json = nlohmann::ordered_json;

} // namespace platform::content
