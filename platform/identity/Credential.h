#pragma once

#include <string>

namespace platform::identity {

// Proof of an account at a provider, made by the provider classes (FacebookAuthProvider,
// PhoneAuthProvider, EmailAuthProvider) and used to sign in or to link. It holds secrets: never log it.
struct Credential {
  std::string providerId;
  std::string accessToken;     // facebook.com
  std::string verificationId;  // phone
  std::string smsCode;         // phone
  std::string email;           // password
  std::string password;        // password

  bool IsValid() const { return !providerId.empty(); }
};

}  // namespace platform::identity
