#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace netlib {

// Message templates for the server's numeric error codes, with {0}, {1}, ... for the error's arguments.
// Shared by every client of the process; thread-safe. Codes without an installed template use the
// protocol's English default text, and unknown codes "Server error <code>".
class ErrorMessages {
 public:
  static void SetErrorMessage(std::int32_t code, std::string messageTemplate);
  static std::string Format(std::int32_t code, const std::vector<std::string>& args);
  // Replaces every {i} of text with args[i]; placeholders without an argument stay as they are.
  static std::string Substitute(const std::string& text, const std::vector<std::string>& args);
};

}  // namespace netlib
