/*
 * Keeps one app's session as a JSON file shared with other processes. Load reads it within a size
 * limit and checks its shape before returning a session. Save and Remove hold a ChangeLock while
 * they compare the stored user id, where the call asks for that, and then change the file. That id
 * comes through Load, so a damaged file looks the same as a missing one. An empty directory leaves
 * the path empty, which makes Load, Save and Remove do nothing.
 */
#include "platform/identity/SessionFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "platform/files/AtomicFile.h"

namespace platform::identity {

using nlohmann::json;

namespace {

constexpr std::size_t kMaxFileBytes = 64 * 1024;

// The keys must match those Load looks up; one renamed on a single side would be read as absent.
json ProfileJson(const UserProfile& user) {
  json providers = json::array();
  for (const auto& provider : user.providers) {
    providers.push_back(
        {{"providerId", provider.providerId}, {"uid", provider.uid}, {"displayName", provider.displayName}});
  }
  return {{"userId", user.userId},
          {"displayName", user.displayName},
          {"phoneNumber", user.phoneNumber},
          {"isAnonymous", user.isAnonymous},
          {"providers", providers}};
}

// Holds an exclusive lock on a file beside the session while a change is made. Without the lock file
// (a read-only folder, say) the change goes ahead unlocked: the rename keeps the file whole regardless.
class ChangeLock {
 public:
  explicit ChangeLock(const std::filesystem::path& session) {
    const std::string name = session.string() + ".lock";
    // O_NOFOLLOW refuses a symbolic link in the lock file's place, and O_CLOEXEC keeps the
    // descriptor, and with it the lock, from programs started by exec.
    fd_ = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ >= 0) {
      // Blocks until another holder lets go; a signal can cut the wait short, so EINTR tries
      // again.
      while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
    }
  }
  ~ChangeLock() {
    if (fd_ >= 0) ::close(fd_);  // releases the lock
  }
  // A copy would close the same descriptor twice and release the lock early.
  ChangeLock(const ChangeLock&) = delete;
  ChangeLock& operator=(const ChangeLock&) = delete;

 private:
  int fd_ = -1;
};

// A field of a stored record: an absent one keeps `out` as it is; one of another type is refused, since only
// damage or an edit puts it there (reading it as is would throw).
bool ReadField(const json& record, const char* key, std::string& out) {
  const auto it = record.find(key);
  if (it == record.end()) return true;
  if (!it->is_string()) return false;
  out = it->get<std::string>();
  return true;
}

bool ReadField(const json& record, const char* key, bool& out) {
  const auto it = record.find(key);
  if (it == record.end()) return true;
  if (!it->is_boolean()) return false;
  out = it->get<bool>();
  return true;
}

}  // namespace

SessionFile::SessionFile(const std::filesystem::path& directory, const std::string& appName) {
  if (directory.empty()) return;
  std::string safe;
  for (const char c : appName) {
    // Replacing the rest keeps separators out of the name, so it stays inside the directory: "my
    // app" gives identity-my_app.session.
    const bool keep =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    safe.push_back(keep ? c : '_');
  }
  path = directory / ("identity-" + safe + ".session");
}

std::optional<SessionFile::Stored> SessionFile::Load(std::string& error) const {
  if (path.empty()) return std::nullopt;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    // A missing file is normal before the first sign-in, so it sets no error.
    if (errno != ENOENT)
      error = "cannot open the stored session " + path.string() + ": " + std::strerror(errno);
    return std::nullopt;
  }
  struct stat info {};
  // Drops group and other access before reading, so a file found as 0644 becomes 0600.
  if (::fstat(fd, &info) == 0 && (info.st_mode & 077) != 0) ::fchmod(fd, 0600);
  std::string content;
  char buffer[4096];
  ssize_t n = 0;
  // The size is tested before each append, so content ends at 65536 + 4096 bytes at most, however
  // large the file is.
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0 && content.size() <= kMaxFileBytes) {
    content.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  // An oversized file becomes a null value, which fails the object check below and is reported as
  // damaged.
  const auto parsed = content.size() > kMaxFileBytes ? json() : json::parse(content, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object() || !parsed.contains("refreshToken") ||
      !parsed["refreshToken"].is_string() || !parsed.contains("user") || !parsed["user"].is_object()) {
    error = "the stored session " + path.string() + " is damaged; signing in again is needed";
    return std::nullopt;
  }
  const json& user = parsed["user"];
  Stored stored;
  stored.refreshToken = parsed["refreshToken"].get<std::string>();
  bool whole = ReadField(user, "userId", stored.user.userId) &&
               ReadField(user, "displayName", stored.user.displayName) &&
               ReadField(user, "phoneNumber", stored.user.phoneNumber) &&
               ReadField(user, "isAnonymous", stored.user.isAnonymous);
  // Absent providers leave the list empty, and entries that are not objects are skipped, but one
  // field of the wrong type rejects the whole session.
  if (auto it = user.find("providers"); whole && it != user.end() && it->is_array()) {
    for (const auto& provider : *it) {
      if (!provider.is_object()) continue;
      UserInfo link;
      whole = whole && ReadField(provider, "providerId", link.providerId) &&
              ReadField(provider, "uid", link.uid) && ReadField(provider, "displayName", link.displayName);
      stored.user.providers.push_back(std::move(link));
    }
  }
  if (!whole) {
    error = "the stored session " + path.string() + " is damaged; signing in again is needed";
    return std::nullopt;
  }
  if (stored.refreshToken.empty() || stored.user.userId.empty()) {
    error = "the stored session " + path.string() + " is incomplete; signing in again is needed";
    return std::nullopt;
  }
  return stored;
}

std::string SessionFile::StoredUserId() const {
  std::string ignored;
  const auto stored = Load(ignored);
  return stored ? stored->user.userId : std::string();
}

bool SessionFile::Save(const Stored& session, std::string& error, Write mode) const {
  // With storage disabled this counts as success, so the caller gets no error to report.
  if (path.empty()) return true;
  std::error_code ec;
  const auto directory = path.parent_path();
  if (!std::filesystem::exists(directory, ec)) {
    std::filesystem::create_directories(directory, ec);
    ::chmod(directory.c_str(), 0700);
  }
  ChangeLock changing(path);
  // A removed or damaged file gives an empty id that does not match, so refreshing a session does
  // not bring back one that was ended elsewhere.
  if (mode == Write::SameUser && StoredUserId() != session.user.userId) return true;
  return Replace(session, error);
}

// Call it with the ChangeLock held, and do not take the lock again in here: flock on a second
// descriptor would wait for the first one forever.
bool SessionFile::Replace(const Stored& session, std::string& error) const {
  const auto directory = path.parent_path();
  const std::string content =
      json{{"version", 1}, {"refreshToken", session.refreshToken}, {"user", ProfileJson(session.user)}}.dump(
          -1, ' ', false, json::error_handler_t::replace);
  std::string why;
  if (!files::WriteAtomically(path, content, why)) {
    error = "cannot store the session in " + directory.string() + ": " + why;
    return false;
  }
  return true;
}

void SessionFile::Remove(const std::string& userId) const {
  if (path.empty()) return;
  ChangeLock changing(path);
  // A damaged file has no readable id, so it is removed only when userId is empty. The lock file
  // stays, since deleting it could let two processes hold locks on different files.
  if (!userId.empty() && StoredUserId() != userId) return;
  ::unlink(path.c_str());
}

}  // namespace platform::identity
