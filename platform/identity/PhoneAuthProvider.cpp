/*
 * Passes phone verification on to the AuthSession of its Auth, while GetCredential only packs the
 * id and code without checking them, so an empty code still gives a credential whose IsValid() is
 * true.
 */
#include "platform/identity/PhoneAuthProvider.h"

#include "platform/identity/Auth.h"
#include "platform/identity/AuthSession.h"

namespace platform::identity {

PhoneAuthProvider& PhoneAuthProvider::GetInstance(Auth& auth) {
  return *auth.phone;
}

void PhoneAuthProvider::VerifyPhoneNumber(const PhoneAuthOptions& options,
                                          PhoneVerificationCallbacks callbacks) {
  auth.session->VerifyPhone(options, std::move(callbacks));
}

Credential PhoneAuthProvider::GetCredential(const std::string& verificationId, const std::string& smsCode) {
  Credential credential;
  credential.providerId = kProviderId;
  credential.verificationId = verificationId;
  credential.smsCode = smsCode;
  return credential;
}

}  // namespace platform::identity
