#pragma once
#include <stdexcept>
#include <string>

namespace ecs {

// Misuse of the framework (adding a component twice, reading a missing one, a second unique entity...).
// It stops the current step; the frame loop catches it, logs message and hint, and goes on.
class EcsError : public std::runtime_error {
 public:
  EcsError(std::string message, std::string hint)
      : std::runtime_error(message + "\n" + hint), message_(std::move(message)), hint_(std::move(hint)) {}

  const std::string& message() const { return message_; }
  const std::string& hint() const { return hint_; }

 private:
  std::string message_;
  std::string hint_;
};

}  // namespace ecs
