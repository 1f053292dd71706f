// Feeds outside bytes to everything the identity service decodes: request bodies on every route (with
// and without a valid signed-in user), ID tokens, social access tokens and the SDK's configuration text.
//
// Input: the first byte picks the target, the rest is the text given to it.
#include <sodium.h>
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/identity/AppOptions.h"
#include "platform/identity/SessionFile.h"
#include "server/identity/IdentityApi.h"
#include "server/identity/IdentityStore.h"
#include "server/identity/PasswordHasher.h"
#include "server/identity/SignedSocialTokenChecker.h"
#include "server/identity/SigningKeys.h"
#include "server/identity/SmsGateway.h"
#include "server/identity/SystemClock.h"

namespace {

using namespace server::identity;

class NullSms final : public SmsGateway {
 public:
  bool Send(const std::string&, const std::string&) override { return true; }
};

struct Harness {
  Harness() {
    char pattern[] = "/tmp/tp-identity-fuzz-XXXXXX";
    directory = ::mkdtemp(pattern);
    std::string error;
    keys = std::make_unique<SigningKeys>(std::move(*SigningKeys::LoadOrCreate(directory, error)));
    std::string socialKey(32, '\x5a');
    social = std::make_unique<SignedSocialTokenChecker>(socialKey, SystemClock::Shared());
    store = IdentityStore::Open(":memory:", error);
    api = std::make_unique<IdentityApi>(*store, *keys, *social, sms, PasswordHasher::Minimal(),
                                        SystemClock::Shared());
    const auto guest = nlohmann::json::parse(api->Handle("/v1/signInAnonymously", "{}", "").body);
    bearer = "Bearer " + guest["idToken"].get<std::string>();
  }
  ~Harness() { std::filesystem::remove_all(directory); }

  std::filesystem::path directory;
  std::unique_ptr<SigningKeys> keys;
  std::unique_ptr<SignedSocialTokenChecker> social;
  std::unique_ptr<IdentityStore> store;
  NullSms sms;
  std::unique_ptr<IdentityApi> api;
  std::string bearer;
};

constexpr const char* kRoutes[] = {
    "/v1/signInAnonymously", "/v1/signUpWithEmail", "/v1/signInWithCredential", "/v1/sendVerificationCode",
    "/v1/refreshToken",      "/v1/lookup",          "/v1/linkWithCredential",   "/v1/unlink",
    "/v1/signOut",           "/v1/unknown",
};
constexpr std::size_t kRouteCount = sizeof kRoutes / sizeof kRoutes[0];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Harness harness;
  if (size == 0) return 0;
  const std::uint8_t selector = data[0];
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

  if (selector < 2 * kRouteCount) {
    // Even selectors act as the signed-in guest, odd ones send the text itself as the bearer token.
    const char* route = kRoutes[selector / 2];
    const std::string authorization = selector % 2 == 0 ? harness.bearer : "Bearer " + text;
    const auto response = harness.api->Handle(route, text, authorization);
    if (response.body.empty() || nlohmann::json::parse(response.body, nullptr, false).is_discarded())
      __builtin_trap();
    return 0;
  }
  switch (selector % 4) {
    case 0: {
      const auto check = harness.api->Verifier().Verify(text);
      if (check && check.UserId().empty()) __builtin_trap();
      break;
    }
    case 1: {
      std::string reason;
      harness.social->Check(text, reason);
      break;
    }
    case 2: {
      std::string error;
      platform::identity::AppOptions::FromJson(text, error);
      break;
    }
    default: {
      // A stored session is outside bytes too: the file may have been damaged or edited.
      const platform::identity::SessionFile file(harness.directory, "fuzz");
      // A new file each time: truncating the old one would make the file system flush it on close.
      std::filesystem::remove(file.Path());
      std::FILE* out = std::fopen(file.Path().c_str(), "wb");
      if (!out) return 0;
      std::fwrite(text.data(), 1, text.size(), out);
      std::fclose(out);
      std::string error;
      const auto stored = file.Load(error);
      if (stored && (stored->refreshToken.empty() || stored->user.userId.empty())) __builtin_trap();
      break;
    }
  }
  return 0;
}
