// Input scripts as `coil sim --input` reads them: parsed and validated line by line, then
// handed out in time order.

#include "app/InputScript.hpp"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    platform::Result<app::InputScript> script = app::InputScript::parse(text, "fuzz.jsonl");
    if (!script) {
        return 0;
    }
    // Every action comes out once, in time order, however the times were written.
    const std::size_t total = script->actions().size();
    std::size_t taken = 0;
    double last = 0.0;
    for (double t = 0.0; !script->empty() && t < 1e300; t = t * 2.0 + 1.0) {
        for (const app::InputAction& a : script->take(t)) {
            if (a.t < last || !(a.t >= 0.0)) {
                std::abort();
            }
            last = a.t;
            ++taken;
        }
    }
    for (const app::InputAction& a : script->take(1e308)) {
        (void)a;
        ++taken;
    }
    if (taken != total) {
        std::abort();
    }
    return 0;
}
