/*
 * Converts bytes to and from URL-safe base64 and hex through libsodium, and builds random tokens
 * and storage hashes on those encoders. Decoders accept a text only as a whole and return nothing
 * otherwise.
 */
#include "server/identity/Encoding.h"

#include <sodium.h>

#include <vector>

namespace server::identity {

namespace {
constexpr int kUrlVariant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
}

std::string Base64UrlEncode(std::string_view bytes) {
  std::string out(sodium_base64_encoded_len(bytes.size(), kUrlVariant), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), kUrlVariant);
  out.resize(out.size() - 1);  // the encoder writes a terminating NUL
  return out;
}

std::optional<std::string> Base64UrlDecode(std::string_view text) {
  // Four characters carry three bytes; the extra three cover the division's rounding down.
  std::string out(text.size() * 3 / 4 + 3, '\0');
  std::size_t length = 0;
  // Given an end pointer, the decoder can stop at a foreign character and still report success, so
  // the stopping place is compared with the text's end.
  const char* end = nullptr;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(),
                        nullptr, &length, &end, kUrlVariant) != 0 ||
      end != text.data() + text.size()) {
    return std::nullopt;
  }
  out.resize(length);
  return out;
}

std::string HexEncode(std::string_view bytes) {
  // One byte more than the digits, for the terminating NUL, which is cut off below.
  std::string out(bytes.size() * 2 + 1, '\0');
  sodium_bin2hex(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  out.resize(bytes.size() * 2);
  return out;
}

std::optional<std::string> HexDecode(std::string_view text) {
  if (text.size() % 2 != 0) return std::nullopt;
  std::string out(text.size() / 2, '\0');
  std::size_t length = 0;
  const char* end = nullptr;
  if (sodium_hex2bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(),
                     nullptr, &length, &end) != 0 ||
      end != text.data() + text.size() || length != out.size()) {
    return std::nullopt;
  }
  return out;
}

// The count is of random bytes, not characters: 32 bytes give 43 characters.
std::string RandomToken(std::size_t byteCount) {
  std::string bytes(byteCount, '\0');
  randombytes_buf(bytes.data(), bytes.size());
  std::string text = Base64UrlEncode(bytes);
  sodium_memzero(bytes.data(), bytes.size());
  return text;
}

// Unkeyed and unsalted, so equal texts give equal hashes and a stored one can be found again by
// hashing the text.
std::string HashForStorage(std::string_view text) {
  unsigned char digest[crypto_generichash_BYTES];
  crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                     nullptr, 0);
  return HexEncode(std::string_view(reinterpret_cast<const char*>(digest), sizeof digest));
}

}  // namespace server::identity
