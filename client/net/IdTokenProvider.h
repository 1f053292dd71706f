#pragma once
#include <functional>
#include <optional>
#include <string>

// Where commands get the signed-in user's ID token. `done` runs on a worker thread with the token, or
// with none when the request failed or was cancelled. Implemented by the authentication manager.
class IdTokenProvider {
 public:
  virtual ~IdTokenProvider() = default;
  virtual void TokenAsync(bool forceRefresh, std::function<void(std::optional<std::string> token)> done) = 0;
};
