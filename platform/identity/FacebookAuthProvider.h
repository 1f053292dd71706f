#pragma once

#include <string>

#include "platform/identity/Credential.h"

namespace platform::identity {

class FacebookAuthProvider {
 public:
  static constexpr const char* kProviderId = "facebook.com";

  // From the social SDK's access token text.
  static Credential GetCredential(const std::string& accessToken) {
    Credential credential;
    credential.providerId = kProviderId;
    credential.accessToken = accessToken;
    return credential;
  }
};

}  // namespace platform::identity
