#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <semaphore>
#include <string>
#include <string_view>

#include "server/identity/Clock.h"
#include "server/identity/IdTokenSigner.h"
#include "server/identity/IdentityLimits.h"
#include "server/identity/IdentityStore.h"
#include "server/identity/PasswordHasher.h"
#include "server/identity/SigningKeys.h"
#include "server/identity/SmsGateway.h"
#include "server/identity/SocialTokenChecker.h"
#include "server/identity/TokenVerifier.h"
#include "server/identity/WindowCounter.h"

namespace server::identity {

// The identity service's JSON API, apart from HTTP: every route takes a JSON body (and, where it acts on
// the signed-in user, "Authorization: Bearer <ID token>") and answers a status and a JSON body. Failures
// answer {"error": {"code", "message"}} with a stable code the SDK maps to its error codes. Thread-safe:
// store access is serialised; password hashing runs outside the lock, at most `maxConcurrentHashes` at
// a time (each takes its memory cost), so that a crowd of sign-ins cannot exhaust the memory.
//
// Routes (all POST):
//   /v1/signInAnonymously    {}                              -> session
//   /v1/signUpWithEmail      {email, password}               -> session
//   /v1/signInWithCredential {credential}                    -> session
//   /v1/sendVerificationCode {phoneNumber}                   -> {verificationId, expiresIn}
//   /v1/refreshToken         {refreshToken}                  -> {idToken, expiresIn, user}
//   /v1/lookup               bearer                          -> {user}
//   /v1/linkWithCredential   bearer {credential}             -> {idToken, expiresIn, user}
//   /v1/unlink               bearer {providerId}             -> {idToken, expiresIn, user}
//   /v1/deleteAccount        bearer                          -> {}
//   /v1/signOut              {refreshToken}                  -> {}
// Abuse limits (IdentityLimits) go by the request's source address as well as by account and number:
// wrong passwords and codes, codes asked for and new accounts are counted per source, so that one
// address that guesses or floods is refused without locking the owner, who signs in from elsewhere, out.
// A session is {idToken, refreshToken, expiresIn, user}; a user is
// {userId, displayName, isAnonymous, phoneNumber, providers: [{providerId, uid, displayName}]}; a
// credential is {providerId: "facebook.com", accessToken} | {providerId: "phone", verificationId, code} |
// {providerId: "password", email, password}.
class IdentityApi {
 public:
  static constexpr std::size_t kMaxBodyBytes = 64 * 1024;

  struct Response {
    int status = 200;
    std::string body;
  };

  IdentityApi(IdentityStore& store, const SigningKeys& keys, const SocialTokenChecker& social,
              SmsGateway& sms, PasswordHasher hasher, std::shared_ptr<const Clock> clock,
              IdentityLimits limits = {}, int maxConcurrentHashes = 4);

  // `source` is the client's address ("" for callers inside the server, which no limit applies to).
  Response Handle(std::string_view path, std::string_view body, std::string_view authorization,
                  std::string_view source = {});

  // Removes an account with everything linked to it (the game server's merge step). False if unknown.
  bool DeleteUser(const std::string& userId);
  // Creates an e-mail account unless that address already has one (for a configured developer account).
  bool EnsureEmailAccount(const std::string& email, const std::string& password, std::string& error);

  // False once the account has been deleted (or when the store cannot tell).
  bool UserExists(const std::string& userId);

  // Checks the signature and the claims only; see IdentityService::Verifier for the account check.
  const TokenVerifier& Verifier() const { return verifier; }

 private:
  struct Failure;
  struct Resolved;
  class Request;

  Response SignInAnonymously(const std::string& source);
  Response SignUpWithEmail(const Request& request, const std::string& source);
  Response SignInWithCredential(const Request& request, const std::string& source);
  Response SendVerificationCode(const Request& request, const std::string& source);
  Response RefreshToken(const Request& request);
  Response Lookup(const std::string& userId);
  Response LinkWithCredential(const std::string& userId, const Request& request, const std::string& source);
  Response Unlink(const std::string& userId, const Request& request);
  Response DeleteAccount(const std::string& userId);
  Response SignOut(const Request& request);

  // Turns a credential into the provider account it proves, checking it (signature, code, password).
  // Phone codes and passwords can be guessed: their failures count against the source, and a source
  // past its limit is refused before they are checked.
  std::optional<Resolved> Resolve(const Request& credential, bool forLink, const std::string& source,
                                  Failure& failure);
  std::optional<Resolved> ResolveProvider(const Request& credential, const std::string& providerId,
                                          bool forLink, Failure& failure);
  std::optional<Resolved> ResolvePhone(const std::string& verificationId, const std::string& code,
                                       Failure& failure);
  std::optional<Resolved> ResolvePassword(const std::string& email, const std::string& password,
                                          Failure& failure);
  std::optional<std::string> BearerUser(std::string_view authorization, Failure& failure);

  Response Session(const std::string& userId);
  Response TokenAndUser(const std::string& userId);
  std::string IssueIdToken(const UserRecord& user);
  const std::string& DummyHash();
  std::optional<std::string> Hash(std::string_view password);
  bool VerifyHash(const std::string& hash, std::string_view password);

  IdentityStore& store;
  const SigningKeys& keys;
  const SocialTokenChecker& social;
  SmsGateway& sms;
  PasswordHasher hasher;
  std::shared_ptr<const Clock> clock;
  IdentityLimits limits;
  IdTokenSigner signer;
  TokenVerifier verifier;
  std::mutex lock;
  WindowCounter failuresBySource;
  WindowCounter codesBySource;
  WindowCounter codesByNumberAndSource;
  WindowCounter signUpsBySource;
  std::counting_semaphore<> hashSlots;
  std::once_flag dummyHashOnce;
  std::string dummyHash;
};

}  // namespace server::identity
