/*
 * Creates, stores and reloads an Ed25519 key pair, and signs with it. The secret file is the
 * source of truth: on reload the public key is taken from the secret one, and the public file is
 * rewritten if it disagrees. LoadPublicKey works alone, for code that holds just the public file.
 * Key bytes are kept as hex text with a final newline.
 */
#include "server/identity/SigningKeys.h"

#include <sodium.h>
#include <sys/stat.h>

#include <cstring>

#include "server/identity/Encoding.h"
#include "server/identity/OwnerOnlyFile.h"

namespace server::identity {

// The header writes these sizes as plain numbers, while libsodium fills the arrays through bare
// pointers. A mismatch would overrun them, so it stops the build.
static_assert(crypto_sign_PUBLICKEYBYTES == 32 && crypto_sign_SECRETKEYBYTES == 64);

namespace {

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
    text.pop_back();
  return text;
}

// N comes from the array passed in, so a 32-byte public key is refused where the 64-byte secret is
// expected. On failure out is left untouched.
template <std::size_t N>
bool DecodeKey(const std::string& hexText, std::array<unsigned char, N>& out) {
  auto bytes = HexDecode(Trimmed(hexText));
  if (!bytes || bytes->size() != N) return false;
  std::memcpy(out.data(), bytes->data(), N);
  sodium_memzero(bytes->data(), bytes->size());
  return true;
}

}  // namespace

SigningKeys::SigningKeys(SigningKeys&& other) noexcept
    : publicKey(other.publicKey), secretKey(other.secretKey) {
  // Moving an array copies it, so the source is wiped to leave the secret in the new object alone.
  sodium_memzero(other.secretKey.data(), other.secretKey.size());
}

SigningKeys::~SigningKeys() {
  sodium_memzero(secretKey.data(), secretKey.size());
}

std::optional<SigningKeys> SigningKeys::LoadOrCreate(const std::filesystem::path& dataDirectory,
                                                     std::string& error) {
  // sodium_init returns 1 when it has already run, so just negative values are failures. It must
  // come before the key generation below.
  if (sodium_init() < 0) {
    error = "libsodium could not be initialised";
    return std::nullopt;
  }
  const auto secretFile = dataDirectory / kSecretKeyFileName;
  const auto publicFile = dataDirectory / kPublicKeyFileName;
  SigningKeys keys;
  std::error_code ec;
  if (!std::filesystem::exists(secretFile, ec)) {
    if (std::filesystem::exists(publicFile, ec)) {
      // A lone public key means the secret was lost: making a new pair silently would invalidate every
      // verifier that trusts the old key, so say it instead.
      error = "found " + publicFile.string() + " without its secret key; remove it to make a new key pair";
      return std::nullopt;
    }
    crypto_sign_keypair(keys.publicKey.data(), keys.secretKey.data());
    std::string secretHex = HexEncode(
        std::string_view(reinterpret_cast<const char*>(keys.secretKey.data()), keys.secretKey.size()));
    // The secret is stored before the public key. If the second write fails, the next start finds
    // the secret and rebuilds the public file; the other order could leave a lone public key,
    // which is refused above.
    const bool stored = WriteOwnerOnlyFile(secretFile, secretHex + "\n", error);
    sodium_memzero(secretHex.data(), secretHex.size());
    if (!stored) return std::nullopt;
    const std::string publicHex = HexEncode(
        std::string_view(reinterpret_cast<const char*>(keys.publicKey.data()), keys.publicKey.size()));
    // The helper creates the file with mode 0600, so the chmod afterwards opens it to other
    // readers.
    if (!WriteOwnerOnlyFile(publicFile, publicHex + "\n", error)) return std::nullopt;
    ::chmod(publicFile.c_str(), 0644);
    return keys;
  }

  struct stat info {};
  if (::stat(secretFile.c_str(), &info) == 0 && (info.st_mode & 077) != 0) {
    error = secretFile.string() + " is readable by other users; make it owner-only (chmod 600)";
    return std::nullopt;
  }
  auto secretHex = ReadSmallFile(secretFile, 1024, error);
  if (!secretHex) return std::nullopt;
  const bool decoded = DecodeKey(*secretHex, keys.secretKey);
  sodium_memzero(secretHex->data(), secretHex->size());
  if (!decoded) {
    error = secretFile.string() + " does not hold an Ed25519 secret key";
    return std::nullopt;
  }
  // libsodium's secret key holds the public key in its second half, so this needs no other file.
  crypto_sign_ed25519_sk_to_pk(keys.publicKey.data(), keys.secretKey.data());
  auto storedPublic = LoadPublicKey(publicFile, error);
  // A missing or unreadable public file is handled like a differing one.
  if (!storedPublic || *storedPublic != keys.publicKey) {
    // The public file is derived data: rewrite it from the secret key.
    const std::string publicHex = HexEncode(
        std::string_view(reinterpret_cast<const char*>(keys.publicKey.data()), keys.publicKey.size()));
    if (!WriteOwnerOnlyFile(publicFile, publicHex + "\n", error)) return std::nullopt;
    ::chmod(publicFile.c_str(), 0644);
  }
  // LoadPublicKey may have left a message about a file that has since been rewritten; success must
  // not carry it.
  error.clear();
  return keys;
}

std::optional<PublicKey> SigningKeys::LoadPublicKey(const std::filesystem::path& file, std::string& error) {
  auto text = ReadSmallFile(file, 1024, error);
  if (!text) return std::nullopt;
  PublicKey key{};
  if (!DecodeKey(*text, key)) {
    error = file.string() + " does not hold an Ed25519 public key";
    return std::nullopt;
  }
  return key;
}

std::string SigningKeys::Sign(std::string_view message) const {
  std::string signature(crypto_sign_BYTES, '\0');
  // The length output is null because a detached signature has a fixed size. The result is raw
  // bytes, not text.
  crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                       reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                       secretKey.data());
  return signature;
}

}  // namespace server::identity
