/*
 * Implements small file operations directly on POSIX descriptors, because the mode and flags must
 * be given at the moment a file is opened. The two writers share WriteAll and set the mode again
 * through the open descriptor. Failures are reported through the error string, and the descriptor
 * is closed on those paths too.
 */
#include "server/identity/OwnerOnlyFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace server::identity {

namespace {

bool WriteAll(int fd, std::string_view content) {
  while (!content.empty()) {
    const ssize_t n = ::write(fd, content.data(), content.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // write may accept just part of the data, so the rest goes round again.
    content.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Reads errno, so call it before close or unlink can change the value.
std::string Describe(const std::filesystem::path& file, const char* what) {
  return std::string(what) + " " + file.string() + ": " + std::strerror(errno);
}

}  // namespace

bool WriteOwnerOnlyFile(const std::filesystem::path& file, std::string_view content, std::string& error) {
  // The temporary is a sibling because rename cannot cross filesystems. A leftover from an
  // interrupted run is unlinked first, since O_EXCL refuses an existing name.
  const std::filesystem::path temporary = file.string() + ".tmp";
  ::unlink(temporary.c_str());
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    error = Describe(temporary, "cannot create");
    return false;
  }
  // fsync comes before the rename, so a crash should not leave the final name pointing at
  // unwritten data.
  const bool written = ::fchmod(fd, 0600) == 0 && WriteAll(fd, content) && ::fsync(fd) == 0;
  if (!written) error = Describe(temporary, "cannot write");
  ::close(fd);
  if (!written || ::rename(temporary.c_str(), file.c_str()) != 0) {
    if (written) error = Describe(file, "cannot replace");
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

bool AppendOwnerOnlyLine(const std::filesystem::path& file, std::string_view line, std::string& error) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    error = Describe(file, "cannot open");
    return false;
  }
  std::string text(line);
  text.push_back('\n');
  // The mode given to open applies to new files alone; fchmod also tightens an existing one.
  const bool ok = ::fchmod(fd, 0600) == 0 && WriteAll(fd, text);
  if (!ok) error = Describe(file, "cannot append to");
  ::close(fd);
  return ok;
}

std::optional<std::string> ReadSmallFile(const std::filesystem::path& file, std::size_t maxBytes,
                                         std::string& error) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = Describe(file, "cannot open");
    return std::nullopt;
  }
  std::string content;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = Describe(file, "cannot read");
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    content.append(buffer, static_cast<std::size_t>(n));
    // Checked after each chunk, so a growing file is caught too. Exactly maxBytes is accepted.
    if (content.size() > maxBytes) {
      error = "file " + file.string() + " is larger than expected";
      ::close(fd);
      return std::nullopt;
    }
  }
  ::close(fd);
  return content;
}

}  // namespace server::identity
