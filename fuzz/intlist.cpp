// Saved integer lists as the store reads them back: a Base64 block whose first byte marks it as
// a list of 32-bit integers. Decoding is strict, so a block that decodes has exactly one text:
// encoding what was decoded gives the input back.

#include "platform/storage/Base64.hpp"
#include "platform/storage/SaveStore.hpp"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto block = platform::Base64::decode(text);
        block && platform::Base64::encode(*block) != text) {
        std::abort();
    }
    const std::vector<int> values = platform::SaveStore::DecodeIntList("fuzz", text);
    if (!values.empty() && platform::SaveStore::EncodeIntList(values) != text) {
        std::abort();
    }
    return 0;
}
