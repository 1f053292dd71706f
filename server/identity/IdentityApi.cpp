/*
 * Serves a JSON account API: Handle parses a request, routes it by path and, for operations on an
 * existing user, first turns the bearer ID token into a user id. Credentials of the different
 * providers are reduced to one provider record, which then finds, creates or extends an account in
 * the store. After construction the store is used under one shared lock; helpers such as Session
 * and TokenAndUser expect the caller to hold it. Password hashing is slow and happens outside that
 * lock, so what was read before it is read again afterwards. Per-source counters limit guesses,
 * sign-ups and SMS codes.
 */
#include "server/identity/IdentityApi.h"

#include <sodium.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "server/identity/Encoding.h"
#include "server/identity/OutboxSmsGateway.h"

namespace server::identity {

using nlohmann::json;

namespace {

constexpr const char* kPhoneProvider = "phone";
constexpr const char* kFacebookProvider = "facebook.com";
constexpr const char* kPasswordProvider = "password";
constexpr const char* kGuestName = "Guest";

// The replace handler swaps invalid UTF-8 for U+FFFD; the default handler would throw, and one bad
// byte in a name would then cost the whole answer.
std::string Dump(const json& value) {
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Cuts at a code point boundary so that a long name never becomes invalid UTF-8.
std::string TruncateUtf8(std::string text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  std::size_t end = maxBytes;
  // text[end] is the first byte to be dropped. While it is a continuation byte (10xxxxxx) the cut
  // would split a character, so it moves back. With a limit of 64 and a two-byte character at 63
  // and 64, end becomes 63 and the whole character goes.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
    --end;
  text.resize(end);
  return text;
}

// "+91 98765 43210" -> "+919876543210"; none unless it is "+" and 8 to 15 digits, spaces and dashes aside.
std::optional<std::string> NormalisePhoneNumber(const std::string& text) {
  // The limit of 32 applies to the raw text, separators included, so a long run of spaces or
  // dashes is refused before the loop.
  if (text.size() > 32 || text.empty() || text[0] != '+') return std::nullopt;
  std::string digits = "+";
  for (std::size_t i = 1; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      digits.push_back(c);
    } else if (c != ' ' && c != '-') {
      return std::nullopt;
    }
  }
  // The sizes include the "+", so 9 to 16 here means 8 to 15 digits. The size test comes first,
  // which makes reading digits[1] valid; a number starting with 0 is refused as well.
  if (digits.size() < 9 || digits.size() > 16 || digits[1] == '0') return std::nullopt;
  return digits;
}

std::optional<std::string> NormaliseEmail(const std::string& text) {
  if (text.size() < 3 || text.size() > 254) return std::nullopt;
  const auto at = text.find('@');
  if (at == std::string::npos || at == 0 || at + 1 == text.size() ||
      text.find('@', at + 1) != std::string::npos) {
    return std::nullopt;
  }
  std::string email;
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7F) return std::nullopt;
    // Lower-casing is limited to ASCII; bytes from 0x80 up belong to multi-byte characters and are
    // kept as they are.
    email.push_back(u < 0x80 ? static_cast<char>(std::tolower(u)) : c);
  }
  return email;
}

// Compares in a time that does not depend on where the first difference lies. The sizes are
// compared first because sodium_memcmp reads the same number of bytes from both sides.
bool CodesEqual(const std::string& a, const std::string& b) {
  return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

// Mixing in the verification id gives the same six digits a different hash under another id, so a
// stored hash matches nothing but its own verification. Storing and checking must build the text
// in the same way.
std::string CodeHash(const std::string& verificationId, const std::string& code) {
  return HashForStorage(verificationId + ":" + code);
}

// Minutes, rounded up, for a message.
std::string Minutes(std::int64_t seconds) {
  // Adding 59 before dividing rounds up: 60 seconds give 1, 61 give 2. The lower bound keeps a
  // wait of 0 from reading "0 minutes".
  const auto minutes = std::max<std::int64_t>(1, (seconds + 59) / 60);
  return std::to_string(minutes) + (minutes == 1 ? " minute" : " minutes");
}

// The wait before the next attempt on an account after `failures` wrong passwords in a row.
std::int64_t PasswordDelay(int failures, const IdentityLimits& limits) {
  // The delay starts at one second on reaching the limit and doubles with each further failure.
  // With a limit of 5, the fifth failure gives 1 second, the sixth 2 and the eighth 8, until
  // maxPasswordDelaySeconds caps it.
  if (failures < limits.maxPasswordFailures) return 0;
  // Capping the exponent at 30 keeps the 64-bit shift in range however high the failure count
  // climbs.
  const int doublings = std::min(failures - limits.maxPasswordFailures, 30);
  return std::min<std::int64_t>(std::int64_t{1} << doublings, limits.maxPasswordDelaySeconds);
}

// The failures a guesser makes: they count against its source.
bool IsGuess(const std::string& code) {
  // Expired codes, locked accounts and malformed requests are left out, since they do not show
  // that a secret was tried and found wrong. These strings must stay in step with the codes set in
  // the Resolve functions.
  return code == "invalid-credential" || code == "invalid-verification-code" ||
         code == "invalid-verification-id";
}

// The user as clients see it. Being anonymous is not stored but follows from having no providers,
// so linking or unlinking changes it by itself. phoneNumber is an empty string when no phone is
// linked.
json UserJson(const UserRecord& user) {
  json providers = json::array();
  std::string phoneNumber;
  for (const auto& provider : user.providers) {
    providers.push_back(
        {{"providerId", provider.providerId}, {"uid", provider.uid}, {"displayName", provider.displayName}});
    if (provider.providerId == kPhoneProvider) phoneNumber = provider.uid;
  }
  return {{"userId", user.id},
          {"displayName", user.displayName},
          {"isAnonymous", user.providers.empty()},
          {"phoneNumber", phoneNumber},
          {"providers", providers}};
}

}  // namespace

// Why a step refused. Functions that return an empty optional fill one in through a reference, and
// the request handler turns it into the HTTP answer with Fail.
struct IdentityApi::Failure {
  int status = 400;
  std::string code;
  std::string message;
  std::int64_t retryAfter = 0;  // seconds until trying again can work; 0: not known or not the point
};

// What a checked credential proves: the provider record that identifies its holder.
struct IdentityApi::Resolved {
  ProviderRecord provider;
  std::string existingUserId;  // set for an e-mail sign-in, whose account must already exist
};

// A request body: a JSON object with string fields.
class IdentityApi::Request {
 public:
  explicit Request(json value) : value(std::move(value)) {}

  // A field of the wrong type counts as missing, so callers can fall back with value_or and need
  // no type checks of their own.
  std::optional<std::string> String(const char* key) const {
    auto it = value.find(key);
    if (it == value.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
  }
  // Returns a copy of the nested object, which therefore does not depend on the lifetime of the
  // outer request.
  std::optional<Request> Object(const char* key) const {
    auto it = value.find(key);
    if (it == value.end() || !it->is_object()) return std::nullopt;
    return Request(*it);
  }

 private:
  json value;
};

namespace {

IdentityApi::Response Ok(const json& body) {
  return {200, Dump(body)};
}

// A refusal for too many attempts says in "retryAfter" how many seconds the caller has to wait, so that a
// client can tell its user in the user's own language.
IdentityApi::Response Fail(int status, const std::string& code, const std::string& message,
                           std::int64_t retryAfter = 0) {
  nlohmann::json error = {{"code", code}, {"message", message}};
  if (retryAfter > 0) error["retryAfter"] = retryAfter;
  return {status, Dump({{"error", error}})};
}

}  // namespace

// Wires the API to its collaborators and sizes the counters from the limits; the ones with 3600
// count over an hour. At least one hash slot is made, because with none the first acquire would
// block for good.
IdentityApi::IdentityApi(IdentityStore& store, const SigningKeys& keys, const SocialTokenChecker& social,
                         SmsGateway& sms, PasswordHasher hasher, std::shared_ptr<const Clock> clock,
                         IdentityLimits limits, int maxConcurrentHashes)
    : store(store),
      keys(keys),
      social(social),
      sms(sms),
      hasher(hasher),
      clock(clock),
      limits(limits),
      signer(keys),
      verifier(keys.Public(), clock),
      failuresBySource(limits.maxFailuresPerSource, limits.sourceWindowSeconds),
      codesBySource(limits.maxCodesPerSourcePerHour, 3600),
      codesByNumberAndSource(limits.maxCodesPerNumberPerHour, 3600),
      signUpsBySource(limits.maxSignUpsPerSourcePerHour, 3600),
      hashSlots(std::max(1, maxConcurrentHashes)) {
  // A failed pruning is logged and startup goes on: RefreshToken checks the expiry of a token
  // itself, so leftover rows do not prolong a session.
  if (!store.PruneRefreshTokens(this->clock->NowSeconds())) {
    spdlog::warn("identity: cannot prune old refresh tokens: {}", store.LastError());
  }
}

IdentityApi::Response IdentityApi::Handle(std::string_view path, std::string_view body,
                                          std::string_view authorization, std::string_view source) {
  // The size is checked before parsing, so an oversized body costs no JSON work.
  if (body.size() > kMaxBodyBytes) return Fail(413, "invalid-request", "The request body is too large.");
  // An empty body counts as an empty object, for operations that need no fields. With exceptions
  // switched off, a syntax error comes back as a discarded value, which the next test catches.
  json parsed = body.empty() ? json::object() : json::parse(body, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) {
    return Fail(400, "invalid-request", "The request body is not a JSON object.");
  }
  const Request request(std::move(parsed));
  const std::string from(source);

  // These operations come before the token check because their callers may have no valid ID token:
  // they are signing in, renewing or ending a session.
  if (path == "/v1/signInAnonymously") return SignInAnonymously(from);
  if (path == "/v1/signUpWithEmail") return SignUpWithEmail(request, from);
  if (path == "/v1/signInWithCredential") return SignInWithCredential(request, from);
  if (path == "/v1/sendVerificationCode") return SendVerificationCode(request, from);
  if (path == "/v1/refreshToken") return RefreshToken(request);
  if (path == "/v1/signOut") return SignOut(request);

  const bool needsUser = path == "/v1/lookup" || path == "/v1/linkWithCredential" || path == "/v1/unlink" ||
                         path == "/v1/deleteAccount";
  // Unknown paths are refused before the token is looked at, so they give 404 with or without a
  // signed-in user.
  if (!needsUser) return Fail(404, "not-found", "There is no such operation.");
  Failure failure;
  auto userId = BearerUser(authorization, failure);
  if (!userId) return Fail(failure.status, failure.code, failure.message, failure.retryAfter);
  if (path == "/v1/lookup") return Lookup(*userId);
  if (path == "/v1/linkWithCredential") return LinkWithCredential(*userId, request, from);
  if (path == "/v1/unlink") return Unlink(*userId, request);
  return DeleteAccount(*userId);
}

// Yields the user id of a valid ID token, or fills in the failure. It takes the lock for a moment
// and releases it before returning, so the account can vanish before the operation runs, and later
// steps have to cope with that.
std::optional<std::string> IdentityApi::BearerUser(std::string_view authorization, Failure& failure) {
  constexpr std::string_view kScheme = "Bearer ";
  // substr from position 0 is fine on a text shorter than the scheme: it gives a shorter view,
  // which does not match.
  if (authorization.substr(0, kScheme.size()) != kScheme) {
    failure = {401, "invalid-token", "This operation needs the signed-in user's ID token."};
    return std::nullopt;
  }
  const auto check = verifier.Verify(authorization.substr(kScheme.size()));
  if (!check) {
    spdlog::warn("identity: refused a request: {}", check.error);
    failure = {401, "invalid-token", "The ID token is not valid: " + check.error + "."};
    return std::nullopt;
  }
  std::lock_guard guard(lock);
  // A token keeps a good signature until it expires, up to an hour after its account was deleted.
  // This lookup is what stops it from being accepted in the meantime.
  if (!store.FindUser(check.UserId())) {
    failure = {404, "user-not-found", "This user no longer exists."};
    return std::nullopt;
  }
  return check.UserId();
}

// The token is a snapshot of the name and providers at this moment. Operations that change them
// therefore answer with a new token.
std::string IdentityApi::IssueIdToken(const UserRecord& user) {
  IdTokenClaims claims;
  claims.userId = user.id;
  claims.displayName = user.displayName;
  for (const auto& provider : user.providers)
    claims.providers.push_back(provider.providerId);
  claims.issuedAt = clock->NowSeconds();
  // Issued at 1000, a token expires at 4600.
  claims.expiresAt = claims.issuedAt + IdTokenClaims::kLifetimeSeconds;
  return signer.Issue(claims);
}

// Opens a session: a new refresh token plus a first ID token. The caller holds the lock. The user
// is looked up again here, so an account deleted just before gives 404 and not a session.
IdentityApi::Response IdentityApi::Session(const std::string& userId) {
  auto user = store.FindUser(userId);
  if (!user) return Fail(404, "user-not-found", "This user no longer exists.");
  const std::string refreshToken = RandomToken(32);
  const std::int64_t now = clock->NowSeconds();
  // The store gets the hash alone; the token itself exists in the answer to the client and cannot
  // be read back later. It is stored before the answer is built, so a client is not handed a token
  // the store does not know.
  if (!store.AddRefreshToken(HashForStorage(refreshToken), userId, now,
                             now + limits.refreshTokenLifetimeSeconds)) {
    spdlog::error("identity: cannot store a refresh token: {}", store.LastError());
    return Fail(500, "internal", "The session could not be stored.");
  }
  return Ok({{"idToken", IssueIdToken(*user)},
             {"refreshToken", refreshToken},
             {"expiresIn", IdTokenClaims::kLifetimeSeconds},
             {"user", UserJson(*user)}});
}

// Like Session but without a new refresh token, for callers who already have a session. The caller
// holds the lock.
IdentityApi::Response IdentityApi::TokenAndUser(const std::string& userId) {
  auto user = store.FindUser(userId);
  if (!user) return Fail(404, "user-not-found", "This user no longer exists.");
  return Ok({{"idToken", IssueIdToken(*user)},
             {"expiresIn", IdTokenClaims::kLifetimeSeconds},
             {"user", UserJson(*user)}});
}

IdentityApi::Response IdentityApi::SignInAnonymously(const std::string& source) {
  // An empty source means there is nobody to count against, so the limit is skipped; the other
  // limits by source follow the same rule.
  if (!source.empty() && !signUpsBySource.TryAdd(source, clock->NowSeconds())) {
    spdlog::warn("identity: guest sign-up from {} refused: too many new accounts from there", source);
    return Fail(429, "too-many-requests",
                "Too many new accounts were made from this address; try again later.");
  }
  std::lock_guard guard(lock);
  const std::string id = RandomToken(16);
  if (!store.CreateUser(id, kGuestName, clock->NowSeconds())) {
    spdlog::error("identity: cannot create a guest account: {}", store.LastError());
    return Fail(500, "internal", "The account could not be created.");
  }
  spdlog::info("identity: new guest account {}", id);
  return Session(id);
}

// Order matters here: cheap checks first, then the quota, then the slow hash without the lock, and
// the lock for the database work at the end.
IdentityApi::Response IdentityApi::SignUpWithEmail(const Request& request, const std::string& source) {
  const auto email = NormaliseEmail(request.String("email").value_or(""));
  if (!email) return Fail(400, "invalid-email", "The e-mail address is not valid.");
  const auto password = request.String("password").value_or("");
  if (password.size() < 8 || password.size() > 128) {
    return Fail(400, "weak-password", "The password must have 8 to 128 characters.");
  }
  // The quota is looked at here and charged further down, once the account exists, so a taken
  // address or a failed write does not use it up.
  if (!source.empty() && signUpsBySource.FullFor(source, clock->NowSeconds()) > 0) {
    spdlog::warn("identity: e-mail sign-up from {} refused: too many new accounts from there", source);
    return Fail(429, "too-many-requests",
                "Too many new accounts were made from this address; try again later.");
  }
  auto hash = Hash(password);
  if (!hash) return Fail(500, "internal", "The password could not be hashed.");
  std::lock_guard guard(lock);
  // This check and the insert below happen under one hold of the lock, so two sign-ups racing for
  // the same address cannot both pass it.
  if (store.FindPassword(*email))
    return Fail(409, "email-already-in-use", "This e-mail address has an account.");
  const std::string id = RandomToken(16);
  const std::string name = TruncateUtf8(email->substr(0, email->find('@')), 64);
  // User, provider and password are written in one transaction, so a failure halfway leaves no
  // account without a way to sign in. The chain stops at the first step that fails, and Commit
  // runs if all the others succeeded.
  const bool created = store.Begin() && store.CreateUser(id, name, clock->NowSeconds()) &&
                       store.AddProvider(id, {kPasswordProvider, *email, name}) &&
                       store.PutPassword(*email, id, *hash) && store.Commit();
  if (!created) {
    spdlog::error("identity: cannot create an e-mail account: {}", store.LastError());
    store.Rollback();
    return Fail(500, "internal", "The account could not be created.");
  }
  spdlog::info("identity: new e-mail account {}", id);
  if (!source.empty()) signUpsBySource.Add(source, clock->NowSeconds());
  return Session(id);
}

// Can be called repeatedly, since an existing account counts as success. Its password is then left
// as it is, because the sign-up stops before writing one. The empty source exempts the call from
// the sign-up limit.
bool IdentityApi::EnsureEmailAccount(const std::string& email, const std::string& password,
                                     std::string& error) {
  const auto response = SignUpWithEmail(Request({{"email", email}, {"password", password}}), "");
  if (response.status == 200 || response.body.find("email-already-in-use") != std::string::npos) return true;
  error = "the e-mail account could not be created: " + response.body;
  return false;
}

// Checks an SMS code against its stored verification. The caller holds the lock from the lookup to
// the update, so parallel tries cannot read the same attempt count and gain extra guesses.
std::optional<IdentityApi::Resolved> IdentityApi::ResolvePhone(const std::string& verificationId,
                                                               const std::string& code, Failure& failure) {
  auto record = store.FindPhoneVerification(verificationId);
  if (!record) {
    failure = {400, "invalid-verification-id", "The verification id is not known."};
    return std::nullopt;
  }
  const std::int64_t now = clock->NowSeconds();
  if (now >= record->expiresAt) {
    failure = {400, "code-expired", "The SMS code has expired; ask for a new one."};
    return std::nullopt;
  }
  // Tested before the code is compared, so once the limit is reached even the right code is
  // refused. With a limit of 5, the fifth wrong code stores 5 and the sixth try ends here.
  if (record->attempts >= limits.maxCodeAttempts) {
    failure = {429, "too-many-attempts", "Too many wrong codes; ask for a new one."};
    return std::nullopt;
  }
  if (!CodesEqual(record->codeHash, CodeHash(verificationId, code))) {
    store.UpdatePhoneVerification(verificationId, record->attempts + 1, record->used, record->expiresAt);
    failure = {400, "invalid-verification-code", "The SMS code is wrong."};
    return std::nullopt;
  }
  // Just the first success moves the expiry. Later uses of the same pair find it marked as used
  // and leave the time alone, so repeating it cannot stretch the window.
  if (!record->used) {
    // From now on the pair proves the number for a short while; see IdentityLimits.
    store.UpdatePhoneVerification(verificationId, record->attempts, true,
                                  now + limits.verifiedPhoneCredentialSeconds);
  }
  Resolved resolved;
  resolved.provider = {kPhoneProvider, record->phoneNumber, record->phoneNumber};
  return resolved;
}

// Waits for a free slot, which bounds how many hashes run at once and with them the CPU and memory
// they take. Call it without the lock, or other requests wait for the hash too.
std::optional<std::string> IdentityApi::Hash(std::string_view password) {
  hashSlots.acquire();
  auto hash = hasher.Hash(password);
  hashSlots.release();
  return hash;
}

// Shares the slots with Hash, so sign-ups and sign-ins together stay within the same bound.
bool IdentityApi::VerifyHash(const std::string& hash, std::string_view password) {
  hashSlots.acquire();
  const bool matches = hasher.Verify(hash, password);
  hashSlots.release();
  return matches;
}

// Made on first use and then kept; call_once lets parallel first callers wait for a single
// computation. Hash gives its slot back before the caller asks for one to verify, so this works
// with a single slot too.
const std::string& IdentityApi::DummyHash() {
  std::call_once(dummyHashOnce, [this] { dummyHash = Hash("not a password of anyone").value_or(""); });
  return dummyHash;
}

// Works in two locked steps with the hash check between them: the first reads the account and may
// reserve an attempt, the second records the outcome.
std::optional<IdentityApi::Resolved> IdentityApi::ResolvePassword(const std::string& email,
                                                                  const std::string& password,
                                                                  Failure& failure) {
  // Called without the lock: hashing takes tens of milliseconds and must not stall other requests.
  std::optional<PasswordRecord> record;
  const std::int64_t now = clock->NowSeconds();
  {
    std::lock_guard guard(lock);
    record = store.FindPassword(email);
    if (record && record->lockedUntil > now) {
      failure = {429, "too-many-attempts",
                 "Too many wrong passwords for this account; try again in " +
                     std::to_string(record->lockedUntil - now) +
                     (record->lockedUntil - now == 1 ? " second." : " seconds."),
                 record->lockedUntil - now};
      return std::nullopt;
    }
    // An account that is being slowed down takes one attempt at a time: this one holds the next slot
    // while it is checked, as if it were wrong, so parallel guesses cannot slip in beside it.
    if (record && record->failures >= limits.maxPasswordFailures)
      store.SetPasswordFailures(email, record->failures, now + PasswordDelay(record->failures + 1, limits));
  }
  // The record is a copy taken under the lock, so it can be used here after the lock is released.
  if (!record) {
    // Hash anyway, so that an unknown address takes as long to refuse as a wrong password.
    VerifyHash(DummyHash(), password);
    // Status, code and text are the same as for a wrong password, so this answer does not tell
    // which of the two was wrong.
    failure = {401, "invalid-credential", "The e-mail address or the password is wrong."};
    return std::nullopt;
  }
  const bool matches = VerifyHash(record->hash, password);
  std::lock_guard guard(lock);
  // Read again because other requests ran during the hash check: the account may be gone, or its
  // failure count may have grown. Counting on from the old copy would lose those failures.
  auto current = store.FindPassword(email);
  if (!current) {
    failure = {401, "invalid-credential", "The e-mail address or the password is wrong."};
    return std::nullopt;
  }
  if (!matches) {
    // The stored count stops at 1000, so it cannot grow without end under a long series of wrong
    // passwords.
    const int failures = std::min(current->failures + 1, 1000);
    // Below the limit the lock time is 0 and the next try is free. From the limit on, the wait
    // runs from the present time, not from the time before the hash.
    store.SetPasswordFailures(
        email, failures,
        failures >= limits.maxPasswordFailures ? clock->NowSeconds() + PasswordDelay(failures, limits) : 0);
    // Equality, not "at least", so that a series of failures logs one warning when it reaches the
    // limit and not one for each further try.
    if (failures == limits.maxPasswordFailures)
      spdlog::warn("identity: e-mail account {} slowed down after {} wrong passwords", current->userId,
                   failures);
    failure = {401, "invalid-credential", "The e-mail address or the password is wrong."};
    return std::nullopt;
  }
  // A right password clears the count and also the slot reserved in the first step, which would
  // otherwise keep the owner waiting. With nothing to clear, the write is saved.
  if (current->failures != 0 || current->lockedUntil != 0) store.SetPasswordFailures(email, 0, 0);
  Resolved resolved;
  resolved.provider = {kPasswordProvider, email, TruncateUtf8(email.substr(0, email.find('@')), 64)};
  resolved.existingUserId = current->userId;
  return resolved;
}

// Puts the limit by source around the provider checks. For a password sign-in the caller must not
// hold the lock, which ResolvePassword takes itself; for the other cases the callers here already
// hold it.
std::optional<IdentityApi::Resolved> IdentityApi::Resolve(const Request& credential, bool forLink,
                                                          const std::string& source, Failure& failure) {
  const auto providerId = credential.String("providerId").value_or("");
  // A phone code or a password can be found by trying. Linking a password is no guess, as it sets
  // a new one and checks nothing.
  const bool guessable = providerId == kPhoneProvider || (providerId == kPasswordProvider && !forLink);
  if (guessable && !source.empty()) {
    // The limit is tested before the credential, so while a source is blocked a correct code or
    // password from it is refused as well.
    if (const auto wait = failuresBySource.FullFor(source, clock->NowSeconds()); wait > 0) {
      failure = {429, "too-many-attempts",
                 "Too many failed sign-ins from this address; try again in " + Minutes(wait) + ".", wait};
      return std::nullopt;
    }
  }
  auto resolved = ResolveProvider(credential, providerId, forLink, failure);
  if (!resolved && guessable && !source.empty() && IsGuess(failure.code)) {
    failuresBySource.Add(source, clock->NowSeconds());
    // Asked again after adding, to log the moment this failure fills the quota.
    if (failuresBySource.FullFor(source, clock->NowSeconds()) > 0)
      spdlog::warn("identity: sign-ins from {} refused for a while after {} failures", source,
                   limits.maxFailuresPerSource);
  }
  return resolved;
}

std::optional<IdentityApi::Resolved> IdentityApi::ResolveProvider(const Request& credential,
                                                                  const std::string& providerId, bool forLink,
                                                                  Failure& failure) {
  if (providerId == kFacebookProvider) {
    std::string reason;
    auto identity = social.Check(credential.String("accessToken").value_or(""), reason);
    if (!identity) {
      // The reason goes to the log; the client gets a general message.
      spdlog::warn("identity: Facebook credential refused: {}", reason);
      failure = {401, "invalid-credential", "The Facebook access token is not valid."};
      return std::nullopt;
    }
    Resolved resolved;
    resolved.provider = {kFacebookProvider, identity->userId, TruncateUtf8(identity->displayName, 64)};
    return resolved;
  }
  if (providerId == kPhoneProvider) {
    const auto id = credential.String("verificationId");
    const auto code = credential.String("code");
    // Issued values fit easily: an id of 18 random bytes is 24 base64url characters and a code has
    // 6 digits. The bounds keep oversized input away from hashing and the store.
    if (!id || !code || id->size() > 64 || code->size() > 16) {
      failure = {400, "invalid-request", "A phone credential needs a verification id and a code."};
      return std::nullopt;
    }
    return ResolvePhone(*id, *code, failure);
  }
  if (providerId == kPasswordProvider) {
    const auto email = NormaliseEmail(credential.String("email").value_or(""));
    const auto password = credential.String("password").value_or("");
    if (!email) {
      failure = {400, "invalid-email", "The e-mail address is not valid."};
      return std::nullopt;
    }
    // No password of such a length can be set here, so it is refused without hashing. It still
    // counts as a guess against the source, but not against the account.
    if (password.empty() || password.size() > 128) {
      failure = {401, "invalid-credential", "The e-mail address or the password is wrong."};
      return std::nullopt;
    }
    // For linking there is no stored password to compare with. LinkWithCredential has already
    // checked the length and made the hash, so just the provider record is needed.
    if (forLink) {
      Resolved resolved;
      resolved.provider = {kPasswordProvider, *email, TruncateUtf8(email->substr(0, email->find('@')), 64)};
      return resolved;
    }
    return ResolvePassword(*email, password, failure);
  }
  failure = {400, "invalid-request", "The credential's provider is not supported."};
  return std::nullopt;
}

IdentityApi::Response IdentityApi::SignInWithCredential(const Request& request, const std::string& source) {
  const auto credential = request.Object("credential");
  if (!credential) return Fail(400, "invalid-request", "The request has no credential.");
  Failure failure;
  const bool isPassword = credential->String("providerId").value_or("") == kPasswordProvider;
  std::optional<Resolved> resolved;
  // Passwords take their own path because their check must run without the lock. An account is not
  // created here either: it has to exist already, and sign-up makes it.
  if (isPassword) {
    resolved = Resolve(*credential, false, source, failure);  // takes the lock itself around hashing
    if (!resolved) return Fail(failure.status, failure.code, failure.message, failure.retryAfter);
    // The lock was free since the check ended, so the account may be gone by now; Session then
    // answers 404.
    std::lock_guard guard(lock);
    spdlog::info("identity: e-mail sign-in of user {}", resolved->existingUserId);
    return Session(resolved->existingUserId);
  }
  // Held from the check to the creation, so two first sign-ins with the same credential cannot
  // both find no owner and make two accounts.
  std::lock_guard guard(lock);
  resolved = Resolve(*credential, false, source, failure);
  if (!resolved) return Fail(failure.status, failure.code, failure.message, failure.retryAfter);
  if (auto owner = store.FindUserByProvider(resolved->provider.providerId, resolved->provider.uid)) {
    spdlog::info("identity: {} sign-in of user {}", resolved->provider.providerId, *owner);
    return Session(*owner);
  }
  const std::string id = RandomToken(16);
  const std::string name =
      resolved->provider.displayName.empty() ? kGuestName : resolved->provider.displayName;
  // The user and the provider are written together, since a user without the provider could not be
  // found again by this credential.
  const bool created = store.Begin() && store.CreateUser(id, name, clock->NowSeconds()) &&
                       store.AddProvider(id, resolved->provider) && store.Commit();
  if (!created) {
    spdlog::error("identity: cannot create an account: {}", store.LastError());
    store.Rollback();
    return Fail(500, "internal", "The account could not be created.");
  }
  spdlog::info("identity: new {} account {}", resolved->provider.providerId, id);
  return Session(id);
}

// Limits are checked from the source to the number, then the code is stored and sent. One hold of
// the lock covers it all, so parallel requests cannot pass the same limit together.
IdentityApi::Response IdentityApi::SendVerificationCode(const Request& request, const std::string& source) {
  const auto phone = NormalisePhoneNumber(request.String("phoneNumber").value_or(""));
  if (!phone) return Fail(400, "invalid-phone-number", "The phone number is not valid.");
  std::lock_guard guard(lock);
  const std::int64_t now = clock->NowSeconds();
  // A normalised number contains no space, so the first space ends it and two different pairs
  // cannot share a key.
  const std::string numberAndSource = *phone + " " + source;
  if (const auto wait = source.empty() ? 0 : codesBySource.FullFor(source, now); wait > 0) {
    spdlog::warn("identity: SMS refused to {}: too many codes asked for from there", source);
    return Fail(429, "too-many-requests", "Too many codes were asked for from this address; try again later.",
                wait);
  }
  if (const auto wait = source.empty() ? 0 : codesByNumberAndSource.FullFor(numberAndSource, now); wait > 0) {
    spdlog::warn("identity: SMS limit reached for {} from {}", OutboxSmsGateway::MaskPhoneNumber(*phone),
                 source);
    return Fail(429, "too-many-requests", "Too many codes were sent to this number; try again later.", wait);
  }
  // Codes asked for from elsewhere can only slow the number's owner down, never stop him.
  if (store.CountPhoneVerificationsSince(*phone, now - 3600) >= limits.freeCodesPerNumberPerHour) {
    // Past the free codes, a new one has to wait for the spacing to run out. With a spacing of 60
    // seconds, the last code at 1000 and the time at 1045, 15 seconds remain.
    const std::int64_t wait = store.LatestPhoneVerificationAt(*phone) + limits.codeSpacingSeconds - now;
    if (wait > 0) {
      return Fail(429, "too-many-requests",
                  "A code was sent to this number moments ago; ask again in " + std::to_string(wait) +
                      (wait == 1 ? " second." : " seconds."),
                  wait);
    }
  }
  // The cutoff of 24 hours must stay beyond the one-hour window counted above, as that count
  // relies on these rows.
  store.PrunePhoneVerifications(now - 24 * 3600);
  const std::string verificationId = RandomToken(18);
  char code[8];
  // Each value from 0 to 999999 is equally likely, and leading zeros are kept: 42 becomes
  // "000042". Six digits and the final zero byte take 7 of the 8 bytes.
  std::snprintf(code, sizeof code, "%06u", static_cast<unsigned>(randombytes_uniform(1000000)));
  if (!store.AddPhoneVerification(verificationId, *phone, CodeHash(verificationId, code), now,
                                  now + limits.codeLifetimeSeconds)) {
    spdlog::error("identity: cannot store a phone verification: {}", store.LastError());
    return Fail(500, "internal", "The verification could not be stored.");
  }
  // Charged before sending, so a message that fails to go out still uses the quota.
  if (!source.empty()) {
    codesBySource.Add(source, now);
    codesByNumberAndSource.Add(numberAndSource, now);
  }
  if (!sms.Send(*phone, std::string("Your Teen Patti code is ") + code)) {
    return Fail(503, "sms-not-sent", "The SMS could not be sent.");
  }
  sodium_memzero(code, sizeof code);
  return Ok({{"verificationId", verificationId}, {"expiresIn", limits.codeLifetimeSeconds}});
}

IdentityApi::Response IdentityApi::RefreshToken(const Request& request) {
  // Issued tokens are 43 characters long, from 32 random bytes, so the limit of 256 merely turns
  // away input that cannot match.
  const auto token = request.String("refreshToken").value_or("");
  if (token.empty() || token.size() > 256)
    return Fail(401, "invalid-refresh-token", "The session is not valid.");
  std::lock_guard guard(lock);
  auto record = store.FindRefreshToken(HashForStorage(token));
  // Unknown, revoked and expired tokens get the same answer. At the exact second of expiry a token
  // is already refused.
  if (!record || record->revoked || clock->NowSeconds() >= record->expiresAt) {
    return Fail(401, "invalid-refresh-token", "The session has ended; sign in again.");
  }
  // The client keeps its refresh token: none is issued here and its expiry is not moved, so a
  // session ends a fixed time after sign-in however often it is renewed.
  return TokenAndUser(record->userId);
}

IdentityApi::Response IdentityApi::Lookup(const std::string& userId) {
  std::lock_guard guard(lock);
  // Looked up again because the lock was released after the token check.
  auto user = store.FindUser(userId);
  if (!user) return Fail(404, "user-not-found", "This user no longer exists.");
  return Ok({{"user", UserJson(*user)}});
}

// Adds a sign-in method to an account, typically turning a guest into a lasting user under the
// same id. The password is hashed before the lock is taken; the checks and writes then share one
// hold of it.
IdentityApi::Response IdentityApi::LinkWithCredential(const std::string& userId, const Request& request,
                                                      const std::string& source) {
  const auto credential = request.Object("credential");
  if (!credential) return Fail(400, "invalid-request", "The request has no credential.");
  std::optional<std::string> passwordHash;
  if (credential->String("providerId").value_or("") == kPasswordProvider) {
    const auto password = credential->String("password").value_or("");
    if (password.size() < 8 || password.size() > 128) {
      return Fail(400, "weak-password", "The password must have 8 to 128 characters.");
    }
    passwordHash = Hash(password);
    if (!passwordHash) return Fail(500, "internal", "The password could not be hashed.");
  }
  std::lock_guard guard(lock);
  Failure failure;
  auto resolved = Resolve(*credential, true, source, failure);
  if (!resolved) return Fail(failure.status, failure.code, failure.message, failure.retryAfter);
  const auto& provider = resolved->provider;
  if (auto owner = store.FindUserByProvider(provider.providerId, provider.uid)) {
    // Linking what is already linked succeeds without writing, so a client may repeat the request.
    // For an e-mail address this means that the stored password stays and the new hash is dropped.
    if (*owner == userId) return TokenAndUser(userId);
    spdlog::info("identity: link refused for user {}: the {} credential belongs to another account", userId,
                 provider.providerId);
    return Fail(409, "credential-already-in-use",
                "This credential is already associated with a different user account.");
  }
  auto user = store.FindUser(userId);
  if (!user) return Fail(404, "user-not-found", "This user no longer exists.");
  // An account holds at most one sign-in of a kind: a second phone number, for example, is refused
  // until the first is unlinked.
  for (const auto& existing : user->providers) {
    if (existing.providerId == provider.providerId) {
      return Fail(409, "provider-already-linked",
                  "This account already has a " + provider.providerId + " sign-in; unlink it first.");
    }
  }
  bool linked = store.Begin() && store.AddProvider(userId, provider);
  // For this provider the uid is the normalised address, the key under which sign-in looks up the
  // password.
  if (linked && passwordHash) linked = store.PutPassword(provider.uid, userId, *passwordHash);
  // A name is taken over just in place of the guest default; an account with another name keeps
  // it.
  if (linked && user->displayName == kGuestName && !provider.displayName.empty()) {
    linked = store.SetDisplayName(userId, provider.displayName);
  }
  // If a step failed, Commit is not tried. The error is logged before the rollback, which could
  // replace it.
  if (!linked || !store.Commit()) {
    spdlog::error("identity: cannot link a credential: {}", store.LastError());
    store.Rollback();
    return Fail(500, "internal", "The credential could not be linked.");
  }
  spdlog::info("identity: user {} linked {}", userId, provider.providerId);
  return TokenAndUser(userId);
}

IdentityApi::Response IdentityApi::Unlink(const std::string& userId, const Request& request) {
  const auto providerId = request.String("providerId").value_or("");
  std::lock_guard guard(lock);
  // The stored password goes in the same transaction as its provider, so it cannot go on working
  // after the unlink.
  const bool removed = store.Begin() && store.RemoveProvider(userId, providerId) &&
                       (providerId != kPasswordProvider || store.RemovePasswordsOf(userId)) && store.Commit();
  if (!removed) {
    store.Rollback();
    return Fail(400, "no-such-provider", "This account has no such sign-in provider.");
  }
  spdlog::info("identity: user {} unlinked {}", userId, providerId);
  // Removing the last provider is not refused; the user then shows as anonymous again, and the new
  // token lists no providers.
  return TokenAndUser(userId);
}

IdentityApi::Response IdentityApi::DeleteAccount(const std::string& userId) {
  if (!DeleteUser(userId)) return Fail(404, "user-not-found", "This user no longer exists.");
  return Ok(json::object());
}

// Shared by the API operation and by callers inside the program. It takes the lock itself, so it
// must not be called with the lock held.
bool IdentityApi::DeleteUser(const std::string& userId) {
  std::lock_guard guard(lock);
  if (!store.DeleteUser(userId)) return false;  // providers, passwords and refresh tokens go with it
  spdlog::info("identity: user {} deleted", userId);
  return true;
}

bool IdentityApi::UserExists(const std::string& userId) {
  std::lock_guard guard(lock);
  return store.UserExists(userId);
}

// Needs no ID token, since holding the refresh token is enough. The answer is the same for a
// missing or unknown token, so signing out twice does no harm. ID tokens already issued remain
// usable until they expire.
IdentityApi::Response IdentityApi::SignOut(const Request& request) {
  const auto token = request.String("refreshToken").value_or("");
  if (!token.empty() && token.size() <= 256) {
    std::lock_guard guard(lock);
    store.RevokeRefreshToken(HashForStorage(token));
  }
  return Ok(json::object());
}

}  // namespace server::identity
