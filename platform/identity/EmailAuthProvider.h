/*
 * Packs an email and password into a Credential tagged "password"; nothing is checked, so even
 * empty strings give one whose IsValid() is true.
 */
#pragma once

#include <string>

#include "platform/identity/Credential.h"

namespace platform::identity {

class EmailAuthProvider {
 public:
  static constexpr const char* kProviderId = "password";

  static Credential GetCredential(const std::string& email, const std::string& password) {
    Credential credential;
    credential.providerId = kProviderId;
    credential.email = email;
    credential.password = password;
    return credential;
  }
};

}  // namespace platform::identity
