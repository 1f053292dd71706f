#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/identity/AppOptions.h"
#include "platform/identity/AuthError.h"
#include "platform/identity/TaskError.h"

namespace httplib {
class Client;
}

namespace platform::identity {

struct ServiceReply {
  bool ok = false;
  nlohmann::json body;
  AuthError error = AuthError::None;
  std::string message;
  // From the error's "retryAfter" (seconds) or the HTTP Retry-After header; 0 when neither is there.
  int retryAfterSeconds = 0;

  TaskError Error() const { return TaskError{error, message, {}, retryAfterSeconds}; }
};

// The HTTP JSON calls to the identity service. Used from the worker thread only. Bodies and headers are
// never logged: they hold tokens, codes and passwords.
class ServiceClient {
 public:
  explicit ServiceClient(const AppOptions& options);
  ~ServiceClient();

  ServiceReply Post(const std::string& path, const nlohmann::json& body, const std::string& idToken = "");

 private:
  AppOptions options;
  std::unique_ptr<httplib::Client> client;
  std::string configurationError;
};

}  // namespace platform::identity
