/*
 * Keeps users, their linked providers, passwords, refresh tokens and phone verifications in one
 * SQLite database. Open prepares the file, the journal mode and the tables; after that each method
 * runs its SQL through a short-lived IdentityStatement, which binds values in order and finalizes
 * itself. Errors end up in lastError, while callers see only false, zero or an empty optional. The
 * connection is opened without a mutex, so calls must be serialised by the caller, who also groups
 * several writes into one unit with Begin and Commit or Rollback.
 */
#include "server/identity/IdentityStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace server::identity {

namespace {

constexpr const char* kSchema = R"sql(
PRAGMA foreign_keys = ON;
CREATE TABLE IF NOT EXISTS users(
  id TEXT PRIMARY KEY,
  display_name TEXT NOT NULL,
  created_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS user_providers(
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  provider_id TEXT NOT NULL,
  provider_uid TEXT NOT NULL,
  display_name TEXT NOT NULL DEFAULT '',
  PRIMARY KEY(provider_id, provider_uid),
  UNIQUE(user_id, provider_id));
CREATE TABLE IF NOT EXISTS passwords(
  email TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  hash TEXT NOT NULL,
  failures INTEGER NOT NULL DEFAULT 0,
  locked_until INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS refresh_tokens(
  token_hash TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  created_at INTEGER NOT NULL,
  expires_at INTEGER NOT NULL,
  revoked INTEGER NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS refresh_tokens_by_user ON refresh_tokens(user_id);
CREATE TABLE IF NOT EXISTS phone_verifications(
  id TEXT PRIMARY KEY,
  phone TEXT NOT NULL,
  code_hash TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  expires_at INTEGER NOT NULL,
  attempts INTEGER NOT NULL DEFAULT 0,
  used INTEGER NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS phone_verifications_by_phone ON phone_verifications(phone, created_at);
)sql";

}  // namespace

// One prepared statement; values are bound in order with Bind().
class IdentityStatement {
 public:
  // If the SQL cannot be prepared, stmt stays null: Bind then does nothing, and Step and Run
  // answer false, so a chained call needs no check in between.
  IdentityStatement(IdentityStore& store, const char* sql) : store(store) {
    if (sqlite3_prepare_v2(store.db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
      store.lastError = sqlite3_errmsg(store.db);
      stmt = nullptr;
    }
  }
  IdentityStatement(const IdentityStatement&) = delete;
  IdentityStatement& operator=(const IdentityStatement&) = delete;
  ~IdentityStatement() { sqlite3_finalize(stmt); }

  // SQLITE_TRANSIENT makes SQLite copy the text, so a temporary string may be bound. Parameters
  // count from 1, hence the increment before use.
  IdentityStatement& Bind(const std::string& value) {
    if (stmt)
      sqlite3_bind_text(stmt, ++index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    return *this;
  }
  IdentityStatement& Bind(std::int64_t value) {
    if (stmt) sqlite3_bind_int64(stmt, ++index, value);
    return *this;
  }

  // True while a row is available.
  bool Step() {
    if (!stmt) return false;
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) return true;
    // Both the end of the rows and an error return false; only failed tells them apart, and only
    // Run looks at it. A caller that uses Step alone therefore sees an error as "no row".
    if (rc != SQLITE_DONE) {
      store.lastError = sqlite3_errmsg(store.db);
      failed = true;
    }
    return false;
  }
  // Runs a statement that returns no rows.
  bool Run() {
    Step();
    // A statement that could not be prepared never sets failed, so stmt has to be tested as well.
    return stmt && !failed;
  }

  // Columns count from 0, unlike parameters. NULL becomes an empty string, and the explicit byte
  // count keeps any embedded zero bytes. Call it only while Step has a row.
  std::string Text(int column) const {
    const auto* text = sqlite3_column_text(stmt, column);
    return text ? std::string(reinterpret_cast<const char*>(text), sqlite3_column_bytes(stmt, column))
                : std::string();
  }
  // NULL reads as 0, which LatestPhoneVerificationAt relies on.
  std::int64_t Int(int column) const { return sqlite3_column_int64(stmt, column); }
  // Counts the rows of the connection's latest INSERT, UPDATE or DELETE, so read it straight after
  // a successful Run. Rows removed by a cascade are not included.
  int Changes() const { return sqlite3_changes(store.db); }

 private:
  IdentityStore& store;
  sqlite3_stmt* stmt = nullptr;
  int index = 0;
  bool failed = false;
};

IdentityStore::~IdentityStore() {
  // sqlite3_close refuses while a statement is still open; the statements here are locals of the
  // methods, so none outlives a call.
  sqlite3_close(db);
}

// Returns null with error set on failure. The path ":memory:" gives a database without a file, so
// it skips the file creation and the WAL switch.
std::unique_ptr<IdentityStore> IdentityStore::Open(const std::string& path, std::string& error) {
  if (path != ":memory:") {
    // Create the file owner-only before SQLite does; its journal files copy these permissions.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
      error = "cannot open " + path;
      return nullptr;
    }
    ::close(fd);
  }
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK) {
    // SQLite usually hands back a handle even when opening fails. The message belongs to that
    // handle, so it is copied before the close.
    error = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    return nullptr;
  }
  // From here the store owns the handle, and the early returns below close it through the
  // destructor.
  std::unique_ptr<IdentityStore> store(new IdentityStore(db));
  // Waits up to 5 seconds for a lock held by another connection before a statement fails as busy.
  sqlite3_busy_timeout(db, 5000);
  if (path != ":memory:" && !store->Exec("PRAGMA journal_mode = WAL;")) {
    error = store->lastError;
    return nullptr;
  }
  if (!store->Exec(kSchema)) {
    error = "cannot create the identity tables: " + store->lastError;
    return nullptr;
  }
  return store;
}

// Runs one or more statements that take no values. SQLite allocates the message, so it must be
// released with sqlite3_free. lastError changes only on failure.
bool IdentityStore::Exec(const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    lastError = message ? message : "unknown SQLite error";
    sqlite3_free(message);
    return false;
  }
  return true;
}

// IMMEDIATE takes the write lock at once, so waiting for another writer happens here and not
// halfway through the group. SQLite does not nest transactions: a second Begin before Commit or
// Rollback fails.
bool IdentityStore::Begin() {
  return Exec("BEGIN IMMEDIATE;");
}
bool IdentityStore::Commit() {
  return Exec("COMMIT;");
}
// A rollback that succeeds leaves lastError alone, so the reason for the write that failed can
// still be read afterwards.
void IdentityStore::Rollback() {
  Exec("ROLLBACK;");
}

// False if the id is already taken, through the primary key.
bool IdentityStore::CreateUser(const std::string& id, const std::string& displayName, std::int64_t now) {
  return IdentityStatement(*this, "INSERT INTO users(id, display_name, created_at) VALUES(?, ?, ?)")
      .Bind(id)
      .Bind(displayName)
      .Bind(now)
      .Run();
}

// Reads the user first and then the providers, in the order of their ids. A user with no linked
// provider, such as an anonymous one, comes back with an empty list.
std::optional<UserRecord> IdentityStore::FindUser(const std::string& id) {
  IdentityStatement user(*this, "SELECT display_name, created_at FROM users WHERE id = ?");
  if (!user.Bind(id).Step()) return std::nullopt;
  UserRecord record;
  record.id = id;
  record.displayName = user.Text(0);
  record.createdAt = user.Int(1);
  IdentityStatement providers(
      *this,
      "SELECT provider_id, provider_uid, display_name FROM user_providers WHERE user_id = ? "
      "ORDER BY provider_id");
  providers.Bind(id);
  while (providers.Step())
    record.providers.push_back({providers.Text(0), providers.Text(1), providers.Text(2)});
  return record;
}

// Deleting the users row also removes the account's providers, passwords and refresh tokens
// through the cascades. The change count makes an unknown id answer false, as the DELETE itself
// succeeds without matching anything.
bool IdentityStore::DeleteUser(const std::string& id) {
  IdentityStatement statement(*this, "DELETE FROM users WHERE id = ?");
  return statement.Bind(id).Run() && statement.Changes() > 0;
}

// An unknown id matches no row and still answers true; false means an SQL error.
bool IdentityStore::SetDisplayName(const std::string& id, const std::string& displayName) {
  return IdentityStatement(*this, "UPDATE users SET display_name = ? WHERE id = ?")
      .Bind(displayName)
      .Bind(id)
      .Run();
}

bool IdentityStore::UserExists(const std::string& id) {
  return IdentityStatement(*this, "SELECT 1 FROM users WHERE id = ?").Bind(id).Step();
}

std::optional<std::string> IdentityStore::FindUserByProvider(const std::string& providerId,
                                                             const std::string& uid) {
  IdentityStatement statement(
      *this, "SELECT user_id FROM user_providers WHERE provider_id = ? AND provider_uid = ?");
  if (!statement.Bind(providerId).Bind(uid).Step()) return std::nullopt;
  return statement.Text(0);
}

// The table's constraints refuse the row if the provider account belongs to any user already, if
// this user has an account with that provider, or if the user does not exist.
bool IdentityStore::AddProvider(const std::string& userId, const ProviderRecord& provider) {
  return IdentityStatement(*this,
                           "INSERT INTO user_providers(user_id, provider_id, provider_uid, display_name) "
                           "VALUES(?, ?, ?, ?)")
      .Bind(userId)
      .Bind(provider.providerId)
      .Bind(provider.uid)
      .Bind(provider.displayName)
      .Run();
}

// Touches the provider link only; a password row of the same user stays until RemovePasswordsOf is
// called.
bool IdentityStore::RemoveProvider(const std::string& userId, const std::string& providerId) {
  IdentityStatement statement(*this, "DELETE FROM user_providers WHERE user_id = ? AND provider_id = ?");
  return statement.Bind(userId).Bind(providerId).Run() && statement.Changes() > 0;
}

std::optional<PasswordRecord> IdentityStore::FindPassword(const std::string& email) {
  IdentityStatement statement(*this,
                              "SELECT user_id, hash, failures, locked_until FROM passwords WHERE email = ?");
  if (!statement.Bind(email).Step()) return std::nullopt;
  return PasswordRecord{statement.Text(0), statement.Text(1), static_cast<int>(statement.Int(2)),
                        statement.Int(3)};
}

// A plain INSERT, so an e-mail that already has a password makes it fail and keeps the old hash.
// The failure count and lock time start at their default of 0. Addresses are compared byte for
// byte, so upper and lower case count as different.
bool IdentityStore::PutPassword(const std::string& email, const std::string& userId,
                                const std::string& hash) {
  return IdentityStatement(*this, "INSERT INTO passwords(email, user_id, hash) VALUES(?, ?, ?)")
      .Bind(email)
      .Bind(userId)
      .Bind(hash)
      .Run();
}

// Stores the values as given and adds nothing itself. A caller that counts up from FindPassword
// must keep the read and this write under the same lock, or a failure could be lost.
bool IdentityStore::SetPasswordFailures(const std::string& email, int failures, std::int64_t lockedUntil) {
  return IdentityStatement(*this, "UPDATE passwords SET failures = ?, locked_until = ? WHERE email = ?")
      .Bind(static_cast<std::int64_t>(failures))
      .Bind(lockedUntil)
      .Bind(email)
      .Run();
}

bool IdentityStore::RemovePasswordsOf(const std::string& userId) {
  return IdentityStatement(*this, "DELETE FROM passwords WHERE user_id = ?").Bind(userId).Run();
}

// The table holds the hash the caller computed, so lookups must hash the presented token in the
// same way.
bool IdentityStore::AddRefreshToken(const std::string& tokenHash, const std::string& userId, std::int64_t now,
                                    std::int64_t expiresAt) {
  return IdentityStatement(
             *this,
             "INSERT INTO refresh_tokens(token_hash, user_id, created_at, expires_at) VALUES(?, ?, ?, ?)")
      .Bind(tokenHash)
      .Bind(userId)
      .Bind(now)
      .Bind(expiresAt)
      .Run();
}

// Revoked and expired tokens are returned too; the caller has to check both fields.
std::optional<RefreshTokenRecord> IdentityStore::FindRefreshToken(const std::string& tokenHash) {
  IdentityStatement statement(*this,
                              "SELECT user_id, expires_at, revoked FROM refresh_tokens WHERE token_hash = ?");
  if (!statement.Bind(tokenHash).Step()) return std::nullopt;
  return RefreshTokenRecord{statement.Text(0), statement.Int(1), statement.Int(2) != 0};
}

// Marks the row and keeps it, so the token can still be recognised as revoked until
// PruneRefreshTokens deletes it.
bool IdentityStore::RevokeRefreshToken(const std::string& tokenHash) {
  return IdentityStatement(*this, "UPDATE refresh_tokens SET revoked = 1 WHERE token_hash = ?")
      .Bind(tokenHash)
      .Run();
}

bool IdentityStore::RevokeRefreshTokensOf(const std::string& userId) {
  return IdentityStatement(*this, "UPDATE refresh_tokens SET revoked = 1 WHERE user_id = ?")
      .Bind(userId)
      .Run();
}

// A token counts as expired at its exact expiry second: with expires_at 1000 it is deleted when
// now is 1000, but not at 999.
bool IdentityStore::PruneRefreshTokens(std::int64_t now) {
  return IdentityStatement(*this, "DELETE FROM refresh_tokens WHERE revoked = 1 OR expires_at <= ?")
      .Bind(now)
      .Run();
}

// Attempts and used are left to their defaults of 0, so a new verification starts untried.
bool IdentityStore::AddPhoneVerification(const std::string& id, const std::string& phoneNumber,
                                         const std::string& codeHash, std::int64_t now,
                                         std::int64_t expiresAt) {
  return IdentityStatement(*this,
                           "INSERT INTO phone_verifications(id, phone, code_hash, created_at, expires_at) "
                           "VALUES(?, ?, ?, ?, ?)")
      .Bind(id)
      .Bind(phoneNumber)
      .Bind(codeHash)
      .Bind(now)
      .Bind(expiresAt)
      .Run();
}

// Returned whatever its state: expiry, attempts and use are for the caller to judge.
std::optional<PhoneVerificationRecord> IdentityStore::FindPhoneVerification(const std::string& id) {
  IdentityStatement statement(
      *this, "SELECT phone, code_hash, expires_at, attempts, used FROM phone_verifications WHERE id = ?");
  if (!statement.Bind(id).Step()) return std::nullopt;
  return PhoneVerificationRecord{statement.Text(0), statement.Text(1), statement.Int(2),
                                 static_cast<int>(statement.Int(3)), statement.Int(4) != 0};
}

// The bound is exclusive: with since at 6400, a code created at 6400 is not counted and one from
// 6401 is. An SQL error also gives 0.
int IdentityStore::CountPhoneVerificationsSince(const std::string& phoneNumber, std::int64_t since) {
  IdentityStatement statement(*this,
                              "SELECT COUNT(*) FROM phone_verifications WHERE phone = ? AND created_at > ?");
  if (!statement.Bind(phoneNumber).Bind(since).Step()) return 0;
  return static_cast<int>(statement.Int(0));
}

std::int64_t IdentityStore::LatestPhoneVerificationAt(const std::string& phoneNumber) {
  // MAX over no rows still yields one row, holding NULL, which Int turns into 0. So 0 means that
  // no code was ever stored for the number, or that the query failed.
  IdentityStatement statement(*this, "SELECT MAX(created_at) FROM phone_verifications WHERE phone = ?");
  if (!statement.Bind(phoneNumber).Step()) return 0;
  return statement.Int(0);
}

// Overwrites all three fields, so the caller must pass the current value of those it does not mean
// to change. The expiry is among them because an accepted code stays valid longer than one still
// waiting to be entered.
bool IdentityStore::UpdatePhoneVerification(const std::string& id, int attempts, bool used,
                                            std::int64_t expiresAt) {
  return IdentityStatement(
             *this, "UPDATE phone_verifications SET attempts = ?, used = ?, expires_at = ? WHERE id = ?")
      .Bind(static_cast<std::int64_t>(attempts))
      .Bind(static_cast<std::int64_t>(used ? 1 : 0))
      .Bind(expiresAt)
      .Bind(id)
      .Run();
}

// Goes by creation time, not expiry. The cutoff must lie far enough back to spare rows that
// CountPhoneVerificationsSince still has to count and accepted codes that are still valid.
bool IdentityStore::PrunePhoneVerifications(std::int64_t createdBefore) {
  return IdentityStatement(*this, "DELETE FROM phone_verifications WHERE created_at < ?")
      .Bind(createdBefore)
      .Run();
}

}  // namespace server::identity
