/*
 * Restricts the store's folder and files to their owner, creating the folder and the database file
 * when needed. MakeStoreFilesOwnerOnly handles the folder first, then the database file and its
 * two companions, and stops at the first failure with the reason in error.
 */
#include "server/store/OwnerOnlyFiles.h"

#include <fcntl.h>
#include <spdlog/spdlog.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace server::store {

namespace {

std::string Reason(const char* what, const std::filesystem::path& path) {
  return std::string(what) + " " + path.string() + ": " + std::strerror(errno);
}

bool OwnerOnlyFolder(const std::filesystem::path& folder, std::string& error) {
  // EEXIST passes here even when the path is a plain file; the S_ISDIR test below catches that.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    std::error_code ec;  // missing parents too; the mode is narrowed below
    if (!std::filesystem::create_directories(folder, ec) || ec) {
      error = "cannot create " + folder.string() + ": " + ec.message();
      return false;
    }
  }
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    error = "not a folder: " + folder.string();
    return false;
  }
  if ((info.st_mode & S_ISVTX) != 0) {
    spdlog::warn("store: {} is a shared folder; the store's files are owner-only, the folder is not",
                 folder.string());
    return true;
  }
  // The mask removes group and other access without adding any for the owner: 0755 becomes 0700
  // and 0550 becomes 0500.
  if ((info.st_mode & 0077) != 0 && ::chmod(folder.c_str(), info.st_mode & 0700) != 0) {
    error = Reason("cannot make owner-only", folder);
    return false;
  }
  return true;
}

// Opens without following a link (a planted link must not redirect the chmod) and narrows the mode.
bool OwnerOnlyFile(const std::filesystem::path& file, bool create, std::string& error) {
  // The 0600 here counts only when open creates the file, so an existing one needs the fchmod
  // below, which acts on the very file that was opened.
  const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT : 0), 0600);
  if (fd < 0) {
    if (!create && errno == ENOENT) return true;
    error = Reason("cannot open", file);
    return false;
  }
  const bool narrowed = ::fchmod(fd, 0600) == 0;
  // The reason is built before close, which could change errno.
  if (!narrowed) error = Reason("cannot make owner-only", file);
  ::close(fd);
  return narrowed;
}

}  // namespace

bool MakeStoreFilesOwnerOnly(const std::filesystem::path& file, std::string& error) {
  const auto folder = file.parent_path();
  if (!folder.empty() && !OwnerOnlyFolder(folder, error)) return false;
  return OwnerOnlyFile(file, true, error) && OwnerOnlyFile(file.string() + "-wal", false, error) &&
         OwnerOnlyFile(file.string() + "-shm", false, error);
}

}  // namespace server::store
