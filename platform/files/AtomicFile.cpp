/*
 * Writes the content to a temporary file beside the target, then renames it into place; `ok`
 * carries the first failure past the remaining steps to one shared clean-up.
 */
#include "platform/files/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace files {

bool WriteAtomically(const std::filesystem::path& path, std::string_view content, std::string& error) {
  // The process id separates processes and the counter separates calls, giving `a.tmp.812.0`, then
  // `a.tmp.812.1`.
  static std::atomic<unsigned> calls{0};
  const std::string temporary =
      path.string() + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(calls++);
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    error = "cannot create " + temporary + ": " + std::strerror(errno);
    return false;
  }
  // The mode asked for above is narrowed by the umask; owner-only is what is meant either way.
  bool ok = ::fchmod(fd, 0600) == 0;
  std::size_t written = 0;
  while (ok && written < content.size()) {
    const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
    if (n < 0 && errno == EINTR) continue;
    // A short write is no failure: the loop goes on from `written`.
    ok = n > 0;
    if (ok) written += static_cast<std::size_t>(n);
  }
  // Flushed before the rename, or a crash could leave the new name on incomplete content.
  ok = ok && ::fsync(fd) == 0;
  // Saved now because close may overwrite errno.
  const int failure = ok ? 0 : errno;
  ::close(fd);
  if (!ok || ::rename(temporary.c_str(), path.c_str()) != 0) {
    error = "cannot write " + path.string() + ": " + std::strerror(ok ? errno : failure);
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace files
