#pragma once

#include <string>
#include <vector>

#include "platform/identity/AuthError.h"

namespace platform::identity {

// One reason a task faulted; `inner` holds the reasons behind it, if any.
struct TaskError {
  AuthError code = AuthError::Failure;
  std::string message;
  std::vector<TaskError> inner;
  // When the service refused for too many attempts: how long it asked to wait (0: it did not say).
  int retryAfterSeconds = 0;

  // This error and every nested one, outermost first.
  std::vector<TaskError> Flatten() const {
    std::vector<TaskError> all;
    AppendTo(all);
    return all;
  }

 private:
  void AppendTo(std::vector<TaskError>& all) const {
    all.push_back({code, message, {}, retryAfterSeconds});
    for (const auto& error : inner)
      error.AppendTo(all);
  }
};

}  // namespace platform::identity
