#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/identity/UserInfo.h"

namespace platform::identity {

// The signed-in session of one app, kept between runs: the refresh token and what is known of the user.
// The file is created owner-only (0600) in a directory that is made owner-only (0700) when missing. Its
// content is never logged.
class SessionFile {
 public:
  struct Stored {
    std::string refreshToken;
    UserProfile user;
  };

  // appName is reduced to letters, digits, '-' and '_' for the file name.
  SessionFile(const std::filesystem::path& directory, const std::string& appName);

  const std::filesystem::path& Path() const { return path; }
  bool Enabled() const { return !path.empty(); }

  // None when there is no file; a damaged file is reported in `error` and treated as no session.
  std::optional<Stored> Load(std::string& error) const;
  bool Save(const Stored& session, std::string& error) const;
  void Remove() const;

 private:
  std::filesystem::path path;
};

}  // namespace platform::identity
