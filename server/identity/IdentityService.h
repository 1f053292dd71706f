#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "server/identity/Clock.h"
#include "server/identity/IdentitySettings.h"
#include "server/identity/SmsGateway.h"
#include "server/identity/TokenVerifier.h"

namespace server::identity {

class DeadlineHttpServer;
class IdentityApi;
class IdentityStore;
class SigningKeys;
class SocialTokenChecker;

// The identity service: opens its SQLite file and keys in the data directory (making the keys on first
// start) and serves the JSON API over HTTP on a loopback address until stopped.
//
//   IdentityService identity(settings);
//   if (!identity.Start(error)) ...;      // listening when this returns true
//   zone.SetTokenVerifier(identity.Verifier());
//   ...
//   identity.Stop();
class IdentityService {
 public:
  // Without a gateway, SMS go to the local outbox file in the data directory.
  explicit IdentityService(IdentitySettings settings, std::shared_ptr<const Clock> clock = nullptr,
                           std::unique_ptr<SmsGateway> sms = nullptr);
  IdentityService(const IdentityService&) = delete;
  IdentityService& operator=(const IdentityService&) = delete;
  ~IdentityService();

  bool Start(std::string& error);
  void Stop();

  // The port actually bound (useful with port 0) and "http://host:port".
  int Port() const { return boundPort; }
  std::string BaseUrl() const;

  // Valid after a successful Start: the ID token check for zone logins and commands, which also refuses
  // the tokens of deleted accounts at once (it asks this service's store, so it holds across restarts).
  // Copies consult this service: keep it alive while they are in use.
  const TokenVerifier& Verifier() const;
  // For the game server's "delete_user" during an account merge.
  bool DeleteUser(const std::string& userId);
  // For a developer account named in the server's settings.
  bool EnsureEmailAccount(const std::string& email, const std::string& password, std::string& error);

  std::filesystem::path PublicKeyFile() const;
  std::filesystem::path SocialKeyFile() const;
  std::filesystem::path SmsOutboxFile() const;

  // "HOST:PORT" or "[::1]:PORT" as given to --identity-listen; refuses hosts that are not loopback.
  static bool ParseListenAddress(std::string_view text, std::string& host, int& port, std::string& error);
  static bool IsLoopbackHost(const std::string& host);

 private:
  IdentitySettings settings;
  std::shared_ptr<const Clock> clock;
  std::unique_ptr<SmsGateway> sms;
  std::unique_ptr<IdentityStore> store;
  std::unique_ptr<SigningKeys> keys;
  std::unique_ptr<SocialTokenChecker> social;
  std::unique_ptr<IdentityApi> api;
  std::optional<TokenVerifier> verifier;
  std::unique_ptr<DeadlineHttpServer> http;
  std::thread listener;
  int boundPort = 0;
};

}  // namespace server::identity
