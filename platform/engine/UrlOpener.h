#pragma once

#include <string>
#include <string_view>

namespace engine {

// Opens a web address in the desktop's browser. Only http and https addresses are opened; the address
// goes to xdg-open as one argument of a spawned process (never through a shell). In headless runs, or
// when `launch` is false, the request is only logged.
class UrlOpener {
 public:
  // true when the address was accepted (opened or logged); false when it was refused.
  static bool Open(std::string_view url);
  static bool launch;
  static const std::string& LastOpened();  // the last accepted address, for tests
};

}  // namespace engine
