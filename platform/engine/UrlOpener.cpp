/*
 * Checks an address with WebClient::AllowedUrl, remembers it as the last accepted one, then either
 * logs the request or spawns xdg-open, depending on `launch`. A refused address leaves
 * LastOpened() as it was.
 */
#include "platform/engine/UrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>

#include "platform/engine/Log.h"
#include "platform/engine/WebClient.h"

extern char** environ;

namespace engine {

bool UrlOpener::launch = false;

namespace {
std::string& Last() {
  static std::string last;
  return last;
}
}  // namespace

const std::string& UrlOpener::LastOpened() {
  return Last();
}

bool UrlOpener::Open(std::string_view url) {
  if (!WebClient::AllowedUrl(url)) {
    Log::Warning("refused to open an address that is not http or https");
    return false;
  }
  Last() = std::string(url);
  std::string host(url.substr(0, url.find('?')));
  if (!launch) {
    Log::Info("open address requested: {}", host);
    return true;
  }
  std::string arg(url);
  char prog[] = "xdg-open";
  char* argv[] = {prog, arg.data(), nullptr};
  pid_t pid = 0;
  // A failed spawn still returns true, because the result tells whether the address was accepted.
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
    Log::Warning("cannot start xdg-open to open {}", host);
    return true;
  }
  // Reap the helper in the background so it does not linger as a zombie.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  Log::Info("opened {}", host);
  return true;
}

}  // namespace engine
