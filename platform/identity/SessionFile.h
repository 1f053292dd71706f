#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/identity/UserInfo.h"

namespace platform::identity {

// The signed-in session of one app, kept between runs: the refresh token and what is known of the user.
// The file is created owner-only (0600) in a directory that is made owner-only (0700) when missing. Its
// content is never logged.
//
// Several clients may share one home, so one file: a write goes to a file of this process's own and
// replaces the session file in one rename (a reader sees the old session or the new one, never a mix),
// and each change is made under a lock on NAME.lock. Whose session the file keeps: a sign-in replaces it
// (the last person to sign in wins); refreshing a session, or ending it, touches the file only while it
// still holds that same user, so a client never overwrites or deletes the session another one signed in.
class SessionFile {
 public:
  struct Stored {
    std::string refreshToken;
    UserProfile user;
  };
  enum class Write {
    SignIn,    // replace whatever is stored
    SameUser,  // only while the stored session is this user's
  };

  // appName is reduced to letters, digits, '-' and '_' for the file name.
  SessionFile(const std::filesystem::path& directory, const std::string& appName);

  const std::filesystem::path& Path() const { return path; }
  bool Enabled() const { return !path.empty(); }

  // None when there is no file; a damaged file is reported in `error` and treated as no session.
  std::optional<Stored> Load(std::string& error) const;
  // True when stored, or when left alone because the file holds another user's session (SameUser).
  bool Save(const Stored& session, std::string& error, Write mode = Write::SignIn) const;
  // Removes the stored session when it is `userId`'s (any session when `userId` is empty).
  void Remove(const std::string& userId = {}) const;

 private:
  // The stored user id, empty when there is no readable session.
  std::string StoredUserId() const;
  bool Replace(const Stored& session, std::string& error) const;

  std::filesystem::path path;
};

}  // namespace platform::identity
