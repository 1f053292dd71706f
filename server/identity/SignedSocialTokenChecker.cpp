/*
 * Checks signed access tokens with a shared key that LoadOrCreateKey reads from a file or
 * generates. Check works from the outside in: length and prefix, then the signature, and just then
 * the payload, so unsigned JSON is not parsed. Each refusal sets a reason and returns none. The
 * caller passes the loaded key to the constructor, and the destructor wipes it.
 */
#include "server/identity/SignedSocialTokenChecker.h"

#include <sodium.h>
#include <sys/stat.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "server/identity/Encoding.h"
#include "server/identity/OwnerOnlyFile.h"

namespace server::identity {

namespace {

// Limits ids to 1 to 64 ASCII letters, digits, hyphens and underscores, whatever the locale.
bool IsSafeUserId(const std::string& id) {
  return !id.empty() && id.size() <= 64 && std::all_of(id.begin(), id.end(), [](unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  });
}

}  // namespace

SignedSocialTokenChecker::SignedSocialTokenChecker(std::string key, std::shared_ptr<const Clock> clock)
    : key(std::move(key)), clock(std::move(clock)) {}

SignedSocialTokenChecker::~SignedSocialTokenChecker() {
  sodium_memzero(key.data(), key.size());
}

std::optional<std::string> SignedSocialTokenChecker::LoadOrCreateKey(const std::filesystem::path& file,
                                                                     std::string& error) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) {
    std::string key(crypto_auth_KEYBYTES, '\0');
    crypto_auth_keygen(reinterpret_cast<unsigned char*>(key.data()));
    std::string hex = HexEncode(key);
    const bool stored = WriteOwnerOnlyFile(file, hex + "\n", error);
    // Wiped before the result is looked at, so a failed write leaves no hex copy in this buffer
    // either.
    sodium_memzero(hex.data(), hex.size());
    if (!stored) return std::nullopt;
    return key;
  }
  struct stat info {};
  // The mask 077 covers group and other permissions: 0640 leaves 040 and is refused, 0600 leaves
  // 0.
  if (::stat(file.c_str(), &info) == 0 && (info.st_mode & 077) != 0) {
    error = file.string() + " is readable by other users; make it owner-only (chmod 600)";
    return std::nullopt;
  }
  auto text = ReadSmallFile(file, 1024, error);
  if (!text) return std::nullopt;
  // The file is written with a final newline, which must go before decoding.
  while (!text->empty() && (text->back() == '\n' || text->back() == '\r'))
    text->pop_back();
  auto key = HexDecode(*text);
  sodium_memzero(text->data(), text->size());
  // crypto_auth_verify takes the key as a bare pointer and reads a fixed number of bytes, so a
  // shorter key would be read past its end.
  if (!key || key->size() != crypto_auth_KEYBYTES) {
    error = file.string() + " does not hold a 32-byte key in hex";
    return std::nullopt;
  }
  return key;
}

std::optional<SocialIdentity> SignedSocialTokenChecker::Check(std::string_view accessToken,
                                                              std::string& reason) const {
  const std::string_view prefix = kTokenPrefix;
  if (accessToken.size() > kMaxTokenLength || accessToken.substr(0, prefix.size()) != prefix) {
    reason = "access token is not a test access token";
    return std::nullopt;
  }
  const auto dot = accessToken.rfind('.');
  // The prefix itself ends in a dot, so rfind does find one here. In "tpsocial1.abc" that is index
  // 9, below the prefix length of 10, which means the signature part is missing.
  if (dot < prefix.size()) {
    reason = "access token is malformed";
    return std::nullopt;
  }
  const std::string_view signedPart = accessToken.substr(0, dot);
  auto mac = Base64UrlDecode(accessToken.substr(dot + 1));
  // The length test must come first, because the verify call reads crypto_auth_BYTES bytes from
  // the pointer.
  if (!mac || mac->size() != crypto_auth_BYTES ||
      crypto_auth_verify(reinterpret_cast<const unsigned char*>(mac->data()),
                         reinterpret_cast<const unsigned char*>(signedPart.data()), signedPart.size(),
                         reinterpret_cast<const unsigned char*>(key.data())) != 0) {
    reason = "access token signature is invalid";
    return std::nullopt;
  }
  auto payloadBytes = Base64UrlDecode(signedPart.substr(prefix.size()));
  auto payload = payloadBytes ? nlohmann::json::parse(*payloadBytes, nullptr, false) : nlohmann::json();
  if (!payloadBytes || payload.is_discarded() || !payload.is_object()) {
    reason = "access token payload is malformed";
    return std::nullopt;
  }
  const auto uid = payload.find("uid");
  const auto name = payload.find("name");
  const auto exp = payload.find("exp");
  if (uid == payload.end() || !uid->is_string() || !IsSafeUserId(uid->get<std::string>()) ||
      exp == payload.end() || !exp->is_number_integer()) {
    reason = "access token payload is incomplete";
    return std::nullopt;
  }
  // The expiry second itself is too late: with exp 1000, a token passes at 999 and is refused at
  // 1000.
  if (clock->NowSeconds() >= exp->get<std::int64_t>()) {
    reason = "access token has expired";
    return std::nullopt;
  }
  SocialIdentity identity;
  identity.userId = uid->get<std::string>();
  // The name is optional: if it is missing or not a string, displayName stays empty and the token
  // still passes.
  if (name != payload.end() && name->is_string())
    identity.displayName = name->get<std::string>().substr(0, 64);
  return identity;
}

}  // namespace server::identity
