#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace server::identity {

struct ProviderRecord {
  std::string providerId;  // "phone", "facebook.com", "password"
  std::string uid;         // the number, the social user id, the e-mail address
  std::string displayName;
};

struct UserRecord {
  std::string id;
  std::string displayName;
  std::int64_t createdAt = 0;
  std::vector<ProviderRecord> providers;
};

struct PasswordRecord {
  std::string userId;
  std::string hash;
  int failures = 0;
  std::int64_t lockedUntil = 0;
};

struct RefreshTokenRecord {
  std::string userId;
  std::int64_t expiresAt = 0;
  bool revoked = false;
};

struct PhoneVerificationRecord {
  std::string phoneNumber;
  std::string codeHash;
  std::int64_t expiresAt = 0;
  int attempts = 0;
  bool used = false;
};

// The service's SQLite file: users, their linked providers, password hashes with lockout counters,
// hashed refresh tokens and pending phone verifications. Every statement binds its values, none is built
// from input text. Not thread-safe: the API serialises access.
class IdentityStore {
 public:
  static constexpr const char* kFileName = "identity.db";

  IdentityStore(const IdentityStore&) = delete;
  IdentityStore& operator=(const IdentityStore&) = delete;
  ~IdentityStore();

  // Opens (creating owner-only) the file, or an in-memory database for ":memory:".
  static std::unique_ptr<IdentityStore> Open(const std::string& path, std::string& error);

  bool Begin();
  bool Commit();
  void Rollback();

  bool CreateUser(const std::string& id, const std::string& displayName, std::int64_t now);
  std::optional<UserRecord> FindUser(const std::string& id);
  bool UserExists(const std::string& id);
  bool DeleteUser(const std::string& id);
  bool SetDisplayName(const std::string& id, const std::string& displayName);

  std::optional<std::string> FindUserByProvider(const std::string& providerId, const std::string& uid);
  bool AddProvider(const std::string& userId, const ProviderRecord& provider);
  bool RemoveProvider(const std::string& userId, const std::string& providerId);

  std::optional<PasswordRecord> FindPassword(const std::string& email);
  bool PutPassword(const std::string& email, const std::string& userId, const std::string& hash);
  bool SetPasswordFailures(const std::string& email, int failures, std::int64_t lockedUntil);
  bool RemovePasswordsOf(const std::string& userId);

  bool AddRefreshToken(const std::string& tokenHash, const std::string& userId, std::int64_t now,
                       std::int64_t expiresAt);
  std::optional<RefreshTokenRecord> FindRefreshToken(const std::string& tokenHash);
  bool RevokeRefreshToken(const std::string& tokenHash);
  bool RevokeRefreshTokensOf(const std::string& userId);
  // Drops tokens that can no longer be used: expired or revoked.
  bool PruneRefreshTokens(std::int64_t now);

  bool AddPhoneVerification(const std::string& id, const std::string& phoneNumber,
                            const std::string& codeHash, std::int64_t now, std::int64_t expiresAt);
  std::optional<PhoneVerificationRecord> FindPhoneVerification(const std::string& id);
  int CountPhoneVerificationsSince(const std::string& phoneNumber, std::int64_t since);
  // When the last code to the number was made; 0 when none is kept.
  std::int64_t LatestPhoneVerificationAt(const std::string& phoneNumber);
  bool UpdatePhoneVerification(const std::string& id, int attempts, bool used, std::int64_t expiresAt);
  bool PrunePhoneVerifications(std::int64_t createdBefore);

  const std::string& LastError() const { return lastError; }

 private:
  explicit IdentityStore(sqlite3* db) : db(db) {}
  bool Exec(const char* sql);

  sqlite3* db;
  std::string lastError;
  friend class IdentityStatement;
};

}  // namespace server::identity
