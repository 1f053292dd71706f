#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace platform::social {

struct SocialConfig {
  std::string appId = "teenpatti-local";
  // The key the access tokens are signed with: the file the bundled server made in its data directory,
  // so that its identity service can check the tokens. A setting, never a value in the code.
  std::filesystem::path signingKeyFile;
  std::int64_t tokenLifetimeSeconds = 60LL * 24 * 3600;
};

}  // namespace platform::social
