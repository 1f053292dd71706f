#pragma once

#include <string_view>

namespace platform::identity {

// Why an identity operation failed. Names are stable and appear in logs.
enum class AuthError {
  None,
  Failure,
  NetworkRequestFailed,
  InvalidArgument,
  InvalidCredential,
  InvalidVerificationCode,
  InvalidVerificationId,
  SessionExpired,
  TooManyRequests,
  CredentialAlreadyInUse,
  EmailAlreadyInUse,
  ProviderAlreadyLinked,
  NoSuchProvider,
  WeakPassword,
  InvalidEmail,
  InvalidPhoneNumber,
  UserNotFound,
  InvalidUserToken,
  NoSignedInUser,
  Internal,
};

const char* AuthErrorName(AuthError error);
// Maps the service's error code ("credential-already-in-use", ...) to the SDK's.
AuthError AuthErrorFromServiceCode(std::string_view code);

}  // namespace platform::identity
