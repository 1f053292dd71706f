/*
 * Formats numbers, times and link values as text for the lobby, in free functions that share no
 * state. Callers chain them: amounts are grouped and times converted first, then Fill sets the
 * finished strings into a localised pattern.
 */
#include "client/lobby/LobbyFormat.h"

#include <ctime>

#include <fmt/format.h>

namespace lobbyformat {

std::string Grouped(std::int64_t value) {
  // Built from the unsigned magnitude, so the smallest 64-bit number groups too.
  const bool negative = value < 0;
  // Negating the smallest value directly would overflow, so 1 is added before negating and again
  // afterwards, as unsigned.
  std::uint64_t magnitude =
      negative ? static_cast<std::uint64_t>(-(value + 1)) + 1 : static_cast<std::uint64_t>(value);
  std::string digits = std::to_string(magnitude);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where the digits left are a multiple of 3: 1234567 gets one with 6 left and
    // one with 3 left.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return negative ? "-" + out : out;
}

std::string General(double value) {
  return fmt::format("{}", value);
}

std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> args) {
  std::string out;
  out.reserve(pattern.size());
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    // "{n}" or "{n:format}": the arguments come formatted already, so the format part is dropped.
    if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 1] >= '0' && pattern[i + 1] <= '9') {
      const std::size_t close = pattern.find('}', i);
      const auto n = static_cast<std::size_t>(pattern[i + 1] - '0');
      // A number without a matching argument, or one of two digits, stays in the output as
      // written.
      if (close != std::string_view::npos && (pattern[i + 2] == '}' || pattern[i + 2] == ':') &&
          n < args.size()) {
        out += *(args.begin() + n);
        i = close;
        continue;
      }
    }
    out += pattern[i];
  }
  return out;
}

std::optional<std::string> LocalDateTime(std::string_view utcText) {
  std::string text(utcText);
  if (!text.empty() && text.back() == 'Z') text.pop_back();
  if (text.size() > 10 && text[10] == 'T') text[10] = ' ';
  std::tm tm{};
  const char* end = strptime(text.c_str(), "%Y-%m-%d %H:%M:%S", &tm);
  // Text left over after the seconds, such as a fraction, makes the time invalid.
  if (end == nullptr || *end != '\0') return std::nullopt;
  // timegm reads the fields as UTC: 18:30 becomes 12:00 AM of the next day at UTC+5:30.
  const std::time_t t = timegm(&tm);
  std::tm local{};
  if (localtime_r(&t, &local) == nullptr) return std::nullopt;
  char out[32];
  if (std::strftime(out, sizeof out, "%m/%d/%Y %I:%M %p", &local) == 0) return std::nullopt;
  return std::string(out);
}

std::string QueryValue(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Unsigned, so that bytes above 127 still give a kHex index from 0 to 15; a space (0x20) becomes
  // "%20".
  for (unsigned char c : text) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '_' || c == '.' || c == '~';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace lobbyformat
