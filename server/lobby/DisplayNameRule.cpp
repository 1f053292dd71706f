/*
 * Decides whether a display name is acceptable and gives the first reason against it. Check
 * decodes the bytes into code points, tests the length and the ends, then walks the characters one
 * by one. Working on code points makes the limits count characters rather than bytes.
 */
#include "server/lobby/DisplayNameRule.h"

#include <cstdint>
#include <vector>

namespace server::lobby {

namespace {

// Decodes strict UTF-8 (no overlong forms, no surrogates); false on anything else.
bool Decode(std::string_view text, std::vector<char32_t>& out) {
  // The lead byte gives the number of continuation bytes, each adding 6 bits. For C3 A9, extra is
  // 1 and cp goes from 3 to (3 << 6) | 0x29 = 0xE9.
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t cp = 0;
    if (b < 0x80) {
      cp = b;
    } else if ((b & 0xE0) == 0xC0) {
      extra = 1;
      cp = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
      extra = 2;
      cp = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
      extra = 3;
      cp = b & 0x07;
    } else {
      return false;
    }
    // Refuses a sequence cut off by the end of the text before the loop below reads past it.
    if (i + static_cast<std::size_t>(extra) >= text.size() && extra > 0) return false;
    for (int k = 1; k <= extra; ++k) {
      const auto c = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((c & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (c & 0x3F);
    }
    // Smallest code point that needs each length, indexed by extra. C0 80 decodes to 0, below
    // 0x80, and is refused as overlong.
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    out.push_back(cp);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return true;
}

// 0xA0 is included, so a no-break space cannot get round the blank rules in Check, which compare
// with ' ' only.
bool Invisible(char32_t cp) {
  return cp < 0x20 || (cp >= 0x7F && cp <= 0xA0) || cp == 0xAD || (cp >= 0x200B && cp <= 0x200F) ||
         (cp >= 0x2028 && cp <= 0x202F) || (cp >= 0x2060 && cp <= 0x206F) || cp == 0xFEFF ||
         (cp >= 0xFFF0 && cp <= 0xFFFF) || (cp >= 0xE000 && cp <= 0xF8FF) || cp == 0x3164 || cp == 0x115F ||
         cp == 0x1160;
}

bool AsciiAllowed(char32_t cp) {
  return (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z') || (cp >= '0' && cp <= '9') || cp == ' ' ||
         cp == '.' || cp == '_' || cp == '-';
}

}  // namespace

std::optional<std::string> DisplayNameRule::Check(std::string_view name) {
  std::vector<char32_t> cps;
  // A UTF-8 character takes at most 4 bytes, so over 80 bytes cannot be 20 characters; long input
  // is refused before decoding.
  if (name.size() > 4 * kMaxLength || !Decode(name, cps)) return "That name cannot be read.";
  if (static_cast<int>(cps.size()) < kMinLength || static_cast<int>(cps.size()) > kMaxLength)
    return "A name has " + std::to_string(kMinLength) + " to " + std::to_string(kMaxLength) + " characters.";
  // front() and back() need a non-empty vector, which the minimum length has just ensured.
  if (cps.front() == ' ' || cps.back() == ' ') return "A name cannot start or end with a blank.";
  for (std::size_t i = 0; i < cps.size(); ++i) {
    const char32_t cp = cps[i];
    if (Invisible(cp) || (cp < 0x80 && !AsciiAllowed(cp)))
      return "A name holds letters, digits, blanks, '.', '_' and '-' only.";
    if (cp == ' ' && i > 0 && cps[i - 1] == ' ') return "A name cannot hold two blanks in a row.";
  }
  return std::nullopt;
}

}  // namespace server::lobby
