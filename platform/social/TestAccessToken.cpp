/*
 * Builds the signed text tokens and account ids of the test login and reads the key used for
 * signing. LoadKey yields the raw key that Sign expects, and UserIdFor yields the id that goes
 * into the payload. The functions keep no state, but libsodium should be initialised before they
 * are used.
 */
#include "platform/social/TestAccessToken.h"

#include <sodium.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace platform::social {

namespace {

std::string Base64Url(const std::string& bytes) {
  constexpr int kVariant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
  std::string out(sodium_base64_encoded_len(bytes.size(), kVariant), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), kVariant);
  // The encoded length includes a terminating NUL, which is dropped here: a 32-byte MAC gives 44,
  // leaving 43 characters.
  out.resize(out.size() - 1);
  return out;
}

}  // namespace

std::string TestAccessToken::Sign(const std::string& key, const std::string& userId,
                                  const std::string& userName, const std::vector<std::string>& permissions,
                                  const std::string& appId, std::int64_t issuedAt, std::int64_t expiresAt) {
  const nlohmann::json payload = {{"uid", userId},   {"name", userName}, {"perms", permissions},
                                  {"iat", issuedAt}, {"exp", expiresAt}, {"app", appId}};
  // Invalid UTF-8 in a name is replaced in the JSON; the default handler would throw.
  const std::string signedPart =
      kPrefix + Base64Url(payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  std::string mac(crypto_auth_BYTES, '\0');
  // Reads crypto_auth_KEYBYTES bytes from the key without checking its size, so the key must have
  // the length LoadKey guarantees.
  crypto_auth(reinterpret_cast<unsigned char*>(mac.data()),
              reinterpret_cast<const unsigned char*>(signedPart.data()), signedPart.size(),
              reinterpret_cast<const unsigned char*>(key.data()));
  return signedPart + "." + Base64Url(mac);
}

std::optional<std::string> TestAccessToken::LoadKey(const std::string& file, std::string& error) {
  std::ifstream in(file);
  if (!in) {
    error = "cannot read the social signing key " + file;
    return std::nullopt;
  }
  std::string hex;
  std::getline(in, hex);
  while (!hex.empty() && (hex.back() == '\r' || hex.back() == ' '))
    hex.pop_back();
  std::string key(crypto_auth_KEYBYTES, '\0');
  std::size_t length = 0;
  const char* end = nullptr;
  // Given an end pointer, sodium_hex2bin stops at a non-hex character without failing, so the
  // final length comparison is what rejects such a line.
  const bool ok = hex.size() == key.size() * 2 &&
                  sodium_hex2bin(reinterpret_cast<unsigned char*>(key.data()), key.size(), hex.data(),
                                 hex.size(), nullptr, &length, &end) == 0 &&
                  length == key.size();
  // Wipes the hex text before either return, so the key's readable form does not linger in freed
  // memory.
  sodium_memzero(hex.data(), hex.size());
  if (!ok) {
    error = "the social signing key " + file + " is not 32 bytes in hex";
    return std::nullopt;
  }
  return key;
}

std::string TestAccessToken::UserIdFor(const std::string& accountName) {
  std::string folded;
  for (const char c : accountName) {
    const auto u = static_cast<unsigned char>(c);
    // Only ASCII letters are folded: "Asha" and "ASHA" share an id, while bytes of multi-byte
    // characters pass unchanged.
    folded.push_back(u < 0x80 ? static_cast<char>(std::tolower(u)) : c);
  }
  unsigned char digest[8];
  crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(folded.data()),
                     folded.size(), nullptr, 0);
  char hex[sizeof digest * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
  return std::string("fb") + hex;
}

}  // namespace platform::social
