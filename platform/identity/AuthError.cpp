/*
 * Translates AuthError values to their log names and the service's error codes to AuthError
 * values, both by a linear scan of one constant table. A lookup that finds no row falls back to
 * Failure, so neither function has a separate error path.
 */
#include "platform/identity/AuthError.h"

#include <utility>

namespace platform::identity {

namespace {

// One row pairs an SDK error with one service code. An error that several codes map to has several
// rows: "too-many-requests" and "too-many-attempts" both give TooManyRequests. Errors raised only
// inside the SDK have an empty code.
struct Entry {
  AuthError error;
  const char* name;
  const char* serviceCode;
};

// One table for both directions, so a new code cannot be half added.
constexpr Entry kErrors[] = {
    {AuthError::None, "None", ""},
    {AuthError::Failure, "Failure", ""},
    {AuthError::NetworkRequestFailed, "NetworkRequestFailed", ""},
    {AuthError::InvalidArgument, "InvalidArgument", "invalid-request"},
    {AuthError::InvalidCredential, "InvalidCredential", "invalid-credential"},
    {AuthError::InvalidVerificationCode, "InvalidVerificationCode", "invalid-verification-code"},
    {AuthError::InvalidVerificationId, "InvalidVerificationId", "invalid-verification-id"},
    {AuthError::SessionExpired, "SessionExpired", "code-expired"},
    {AuthError::TooManyRequests, "TooManyRequests", "too-many-requests"},
    {AuthError::TooManyRequests, "TooManyRequests", "too-many-attempts"},
    {AuthError::CredentialAlreadyInUse, "CredentialAlreadyInUse", "credential-already-in-use"},
    {AuthError::EmailAlreadyInUse, "EmailAlreadyInUse", "email-already-in-use"},
    {AuthError::ProviderAlreadyLinked, "ProviderAlreadyLinked", "provider-already-linked"},
    {AuthError::NoSuchProvider, "NoSuchProvider", "no-such-provider"},
    {AuthError::WeakPassword, "WeakPassword", "weak-password"},
    {AuthError::InvalidEmail, "InvalidEmail", "invalid-email"},
    {AuthError::InvalidPhoneNumber, "InvalidPhoneNumber", "invalid-phone-number"},
    {AuthError::UserNotFound, "UserNotFound", "user-not-found"},
    {AuthError::InvalidUserToken, "InvalidUserToken", "invalid-token"},
    {AuthError::InvalidUserToken, "InvalidUserToken", "invalid-refresh-token"},
    {AuthError::NoSignedInUser, "NoSignedInUser", ""},
    {AuthError::Internal, "Internal", "internal"},
};

}  // namespace

// The first matching row wins, so rows that repeat an error must repeat its name too.
const char* AuthErrorName(AuthError error) {
  for (const auto& entry : kErrors) {
    if (entry.error == error) return entry.name;
  }
  return "Failure";
}

AuthError AuthErrorFromServiceCode(std::string_view code) {
  // This check must precede the loop: an empty code would otherwise match the first row and turn a
  // failure into AuthError::None.
  if (code.empty()) return AuthError::Failure;
  for (const auto& entry : kErrors) {
    if (code == entry.serviceCode) return entry.error;
  }
  return AuthError::Failure;
}

}  // namespace platform::identity
