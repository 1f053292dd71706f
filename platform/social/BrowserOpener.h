#pragma once

#include <string>

namespace platform::social {

// Opens a web address in the user's browser with xdg-open, started directly (no shell), so that nothing
// in the address can become a command. Only http and https addresses without spaces or control
// characters are opened.
class BrowserOpener {
 public:
  static bool IsOpenableUrl(const std::string& url);
  static bool Open(const std::string& url, std::string& error);
};

}  // namespace platform::social
