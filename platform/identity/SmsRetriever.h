#pragma once

#include <optional>
#include <string>

namespace platform::identity {

// Reads an SMS code that arrived on this device without the user typing it (automatic retrieval). A
// phone verification asks it repeatedly until it answers or the time-out passes. Without one, every
// verification ends in "auto-retrieval timed out" and the user types the code.
class SmsRetriever {
 public:
  virtual ~SmsRetriever() = default;
  // phoneNumber is as given to VerifyPhoneNumber. Called on the SDK's worker thread.
  virtual std::optional<std::string> TryRetrieveCode(const std::string& phoneNumber) = 0;
};

}  // namespace platform::identity
