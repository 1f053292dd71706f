#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/social/AccessToken.h"
#include "platform/social/LoginResult.h"
#include "platform/social/ShareResult.h"
#include "platform/social/SocialConfig.h"

namespace platform::social {

// Stands in for the social network's SDK. No real network is reachable here: logging in asks, through
// an in-app dialog the program provides, for the name of a test account and issues an access token for
// it signed with the bundled server's key, which the identity service checks. Callbacks run on the
// thread that completes them: the dialog's (the frame thread) or the caller's.
class SocialSdk {
 public:
  // Shows the account-name dialog and later calls `done` with the name, or none when cancelled.
  using AccountPrompt = std::function<void(std::function<void(std::optional<std::string> accountName)> done)>;
  // Opens a web address; the default starts the desktop's browser.
  using UrlOpener = std::function<bool(const std::string& url, std::string& error)>;

  static constexpr std::size_t kMaxAccountNameBytes = 48;

  // The one instance of the run, as the platform SDK is a process-wide service.
  static SocialSdk& Instance();

  SocialSdk();

  // onInitComplete is called once initialisation ends (successful or not; see IsInitialized).
  // onHideApp(false) when the SDK's own screen covers the app, onHideApp(true) when it is shown again.
  void Init(const SocialConfig& config, std::function<void()> onInitComplete,
            std::function<void(bool isAppShown)> onHideApp);
  bool IsInitialized() const;
  void ActivateApp();
  int Activations() const;

  void SetAccountPrompt(AccountPrompt prompt);
  void SetUrlOpener(UrlOpener opener);

  void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                std::function<void(const LoginResult&)> callback);
  bool IsLoggedIn() const;
  std::optional<AccessToken> CurrentAccessToken() const;
  void LogOut();

  // Opens contentUrl in the browser; the title, description and picture go with it on a real network and
  // are only checked here.
  void ShareLink(const std::string& contentUrl, const std::string& contentTitle,
                 const std::string& contentDescription, const std::string& photoUrl,
                 std::function<void(const ShareResult&)> callback);

 private:
  void FinishLogin(std::optional<std::string> accountName, std::vector<std::string> permissions,
                   std::function<void(const LoginResult&)> callback);

  mutable std::mutex lock;
  SocialConfig config;
  std::string key;
  bool initialized = false;
  int activations = 0;
  std::function<void(bool)> onHideApp;
  AccountPrompt prompt;
  UrlOpener opener;
  std::optional<AccessToken> token;
};

}  // namespace platform::social
