#pragma once

#include <string>

namespace engine {

// The application's version and identifier, as shown in settings and used in store addresses.
class AppInfo {
 public:
  static const std::string& Version();
  static const std::string& Identifier();
  static void SetIdentifier(std::string identifier);
};

}  // namespace engine
