#pragma once
// The lobby's number, date and link formats.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace lobbyformat {

// A whole number with group separators: 1500 -> "1,500", -2000000 -> "-2,000,000".
std::string Grouped(std::int64_t value);
// A number in its shortest form: 500 -> "500", 12.5 -> "12.5".
std::string General(double value);
// Replaces "{0}", "{1}", ... in `pattern` with the arguments; other braces stay as they are.
std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> args);
// A time of the server's contest list ("YYYY-MM-DD HH:MM:SS", also with 'T' and a trailing 'Z'; the
// server's times are UTC) as local "MM/dd/yyyy hh:mm AM"; none when the text is no such time.
std::optional<std::string> LocalDateTime(std::string_view utcText);
// Percent-encodes `text` as a URL query value: everything but letters, digits and -_.~ is escaped.
std::string QueryValue(std::string_view text);

}  // namespace lobbyformat
