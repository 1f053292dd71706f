#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace server::identity {

// Who a social access token belongs to, as the social network vouches.
struct SocialIdentity {
  std::string userId;
  std::string displayName;
};

// Validates an access token of the social network. A real provider would ask the network's token
// inspection endpoint; the bundled server checks the stand-in's signature.
class SocialTokenChecker {
 public:
  virtual ~SocialTokenChecker() = default;
  // None when the token is forged, expired or malformed; `reason` then says which, without the token.
  virtual std::optional<SocialIdentity> Check(std::string_view accessToken, std::string& reason) const = 0;
};

}  // namespace server::identity
