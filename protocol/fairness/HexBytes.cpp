/*
 * Turns bytes into hex text and back, and supplies the append and hash steps from which the
 * fairness hashes are built. Decode reports malformed text as nullopt, which lets ProofCheck turn
 * bad input into a verdict instead of an exception.
 */
#include "protocol/fairness/HexBytes.h"

#include <sodium.h>

namespace protocol::fairness {

namespace {

// Returns -1 for a character that is no hex digit; Decode tests for it before combining the two
// digits.
int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string HexBytes::Encode(const std::uint8_t* data, std::size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(size * 2);
  for (std::size_t i = 0; i < size; ++i) {
    out.push_back(kDigits[data[i] >> 4]);
    out.push_back(kDigits[data[i] & 0x0f]);
  }
  return out;
}

std::optional<Bytes> HexBytes::Decode(std::string_view text) {
  // Empty text passes and yields empty bytes, not nullopt, so callers that need a certain length
  // check it themselves.
  if (text.size() % 2 != 0) return std::nullopt;
  Bytes out;
  out.reserve(text.size() / 2);
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int high = DigitValue(text[i]);
    const int low = DigitValue(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    // "7F" gives 7 * 16 + 15 = 127.
    out.push_back(static_cast<std::uint8_t>(high * 16 + low));
  }
  return out;
}

void HexBytes::Append(Bytes& to, const Bytes& bytes) {
  to.reserve(to.size() + bytes.size());
  for (const std::uint8_t b : bytes)
    to.push_back(b);
}

void HexBytes::Append(Bytes& to, std::string_view text) {
  to.reserve(to.size() + text.size());
  for (const char c : text)
    to.push_back(static_cast<std::uint8_t>(c));
}

Bytes HexBytes::Sha256(const Bytes& bytes) {
  Bytes out(crypto_hash_sha256_BYTES);
  crypto_hash_sha256(out.data(), bytes.data(), bytes.size());
  return out;
}

}  // namespace protocol::fairness
