/*
 * Builds the result piece by piece, a piece being a plain byte, an escape or a whole UTF-8
 * sequence confirmed by SequenceLength. Each piece is added whole or not at all, so the cut never
 * splits one.
 */
#include "platform/netlib/LoggableText.h"

#include <algorithm>

namespace netlib {
namespace {

// The length of the UTF-8 sequence at `at`, or 0 when the bytes there are none.
std::size_t SequenceLength(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = 0;
  // C0 and C1 could only start overlong forms, so two-byte leads begin at C2.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 0;
  }
  return length;
}

}  // namespace

std::string LoggableText(std::string_view text, std::size_t maxBytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(std::min(text.size(), maxBytes) + 16);
  std::size_t at = 0;
  while (at < text.size()) {
    const auto c = static_cast<unsigned char>(text[at]);
    std::string piece;
    std::size_t used = 1;
    if (c == '\\') {
      piece = "\\\\";
    } else if (c == '\n') {
      piece = "\\n";
    } else if (c == '\r') {
      piece = "\\r";
    } else if (c == '\t') {
      piece = "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      piece = {'\\', 'x', kHex[c >> 4], kHex[c & 0xF]};
    } else if (c < 0x80) {
      piece = std::string(1, static_cast<char>(c));
    } else if (const std::size_t length = SequenceLength(text, at); length > 0) {
      piece = std::string(text.substr(at, length));
      used = length;
    } else {
      // Only this byte is consumed; decoding resumes at the next one.
      piece = {'\\', 'x', kHex[c >> 4], kHex[c & 0xF]};
    }
    // The limit counts escaped bytes and the note comes on top: with a limit of 4, "ab" and two
    // newlines give "ab\n... (4 bytes)".
    if (out.size() + piece.size() > maxBytes) {
      out += "... (" + std::to_string(text.size()) + " bytes)";
      return out;
    }
    out += piece;
    at += used;
  }
  return out;
}

}  // namespace netlib
