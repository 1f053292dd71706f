#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace netlib {

// Text that came from a server (a disconnect reason, an error message, a name), made fit for one log
// line: control characters, backslashes and bytes that are not UTF-8 are written as escapes ("\n",
// "\x00"), and a text longer than `maxBytes` is cut at a character boundary and says how long it was.
std::string LoggableText(std::string_view text, std::size_t maxBytes = 200);

}  // namespace netlib
