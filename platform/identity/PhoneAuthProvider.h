#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/identity/Credential.h"
#include "platform/identity/TaskError.h"
#include "platform/identity/fwd.h"

namespace platform::identity {

struct ForceResendingToken {
  std::string value;
};

struct PhoneAuthOptions {
  std::string phoneNumber;  // "+" and the country code first; spaces allowed
  int timeoutMs = 60000;    // how long automatic retrieval waits after the code was sent (at most 120000)
  std::optional<ForceResendingToken> forceResendingToken;
};

// Exactly one of verificationFailed, verificationCompleted and codeAutoRetrievalTimedOut ends a
// verification; codeSent comes before the last two. All are called on the frame thread.
struct PhoneVerificationCallbacks {
  std::function<void(const Credential&)> verificationCompleted;
  // The service's reason: `message` is its text, `code` and `retryAfterSeconds` say what a person can do.
  std::function<void(const TaskError& error)> verificationFailed;
  std::function<void(const std::string& verificationId, const ForceResendingToken&)> codeSent;
  std::function<void(const std::string& verificationId)> codeAutoRetrievalTimedOut;
};

class PhoneAuthProvider {
 public:
  static constexpr const char* kProviderId = "phone";

  static PhoneAuthProvider& GetInstance(Auth& auth);

  // Asks the service to send a code by SMS and reports through the callbacks.
  void VerifyPhoneNumber(const PhoneAuthOptions& options, PhoneVerificationCallbacks callbacks);

  // From the verification id of codeSent and the code the user typed.
  static Credential GetCredential(const std::string& verificationId, const std::string& smsCode);

 private:
  friend class Auth;
  explicit PhoneAuthProvider(Auth& auth) : auth(auth) {}

  Auth& auth;
};

}  // namespace platform::identity
