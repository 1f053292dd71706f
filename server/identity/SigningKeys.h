#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace server::identity {

using PublicKey = std::array<unsigned char, 32>;

// The Ed25519 key pair that signs ID tokens. It is made on the service's first start and kept in the data
// directory: the secret key owner-only, the public key readable so the game server can check tokens.
class SigningKeys {
 public:
  static constexpr const char* kSecretKeyFileName = "identity-signing.key";
  static constexpr const char* kPublicKeyFileName = "identity-signing.pub";

  SigningKeys(const SigningKeys&) = delete;
  SigningKeys& operator=(const SigningKeys&) = delete;
  SigningKeys(SigningKeys&& other) noexcept;
  SigningKeys& operator=(SigningKeys&&) = delete;
  ~SigningKeys();

  // Loads the pair from dataDirectory, or generates and stores a new one when neither file exists.
  static std::optional<SigningKeys> LoadOrCreate(const std::filesystem::path& dataDirectory,
                                                 std::string& error);
  static std::optional<PublicKey> LoadPublicKey(const std::filesystem::path& file, std::string& error);

  const PublicKey& Public() const { return publicKey; }
  // Detached 64-byte signature.
  std::string Sign(std::string_view message) const;

 private:
  SigningKeys() = default;

  PublicKey publicKey{};
  std::array<unsigned char, 64> secretKey{};
};

}  // namespace server::identity
