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

  // This error and every nested one, outermost first.
  std::vector<TaskError> Flatten() const {
    std::vector<TaskError> all;
    AppendTo(all);
    return all;
  }

 private:
  void AppendTo(std::vector<TaskError>& all) const {
    all.push_back({code, message, {}});
    for (const auto& error : inner)
      error.AppendTo(all);
  }
};

}  // namespace platform::identity
