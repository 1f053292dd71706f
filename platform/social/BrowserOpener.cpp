/*
 * Checks a web address and passes it to xdg-open as a single argument, waiting for that program to
 * exit so that its exit status decides the result.
 */
#include "platform/social/BrowserOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace platform::social {

bool BrowserOpener::IsOpenableUrl(const std::string& url) {
  if (url.size() > 4096) return false;
  if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) return false;
  for (const char c : url) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed and be refused
    // as control characters.
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7F) return false;
  }
  return true;
}

bool BrowserOpener::Open(const std::string& url, std::string& error) {
  if (!IsOpenableUrl(url)) {
    error = "only http and https addresses without spaces can be opened";
    return false;
  }
  std::string program = "xdg-open";
  std::string argument = url;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t child = 0;
  const int rc = ::posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ);
  // posix_spawnp returns the error number itself, so rc and not errno is turned into text.
  if (rc != 0) {
    error = std::string("cannot start xdg-open: ") + std::strerror(rc);
    return false;
  }
  // xdg-open hands the address to the browser and exits; reap it so that it leaves no zombie.
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    error = "xdg-open could not open the address";
    return false;
  }
  return true;
}

}  // namespace platform::social
