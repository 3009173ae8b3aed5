#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace app {

// `coil save [--save DIR] dump | get KEY | set KEY int|float|string VALUE | delete KEY`;
// `args` is everything after `save`. Returns the exit status: 0 done, 1 the store could not
// be read or written or the key is absent (`get`), 2 bad arguments (message and usage on err).
//
// dump prints `key kind value` a line, sorted by key; keys and strings in it have backslash,
// line breaks and other control characters escaped (\\, \n, \r, \t, \xNN) so every entry stays
// on one line. get prints the bare value, unescaped. Reading commands never create a store
// that does not exist yet. Engine log lines (such as a damaged file moved aside) go to err.
int runSaveCommand(const std::vector<std::string>& args);
int runSaveCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace app
