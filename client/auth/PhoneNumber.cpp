#include "client/auth/PhoneNumber.h"

namespace phone {

std::string UpperCased(std::string_view text) {
  std::string upper(text);
  // ASCII only: other UTF-8 bytes pass unchanged, so no character is cut.
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

std::string WithCountryPrefix(std::string_view typed) {
  return std::string(kCountryPrefix) + std::string(typed);
}

}  // namespace phone
