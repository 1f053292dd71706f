/*
 * Runs logins and link shares and holds the login state. Init loads the signing key,
 * LogInWithReadPermissions hands the registered prompt a continuation, and FinishLogin turns the
 * answered name into a signed token that IsLoggedIn and CurrentAccessToken then read. One mutex
 * guards the settings, key, hooks and token. Hooks and callbacks are called with it released, so
 * they may call back into this object. A login succeeds only after Init has loaded a key and
 * SetAccountPrompt has supplied a dialog.
 */
#include "platform/social/SocialSdk.h"

#include <sodium.h>
#include <spdlog/spdlog.h>

#include <chrono>

#include "platform/social/BrowserOpener.h"
#include "platform/social/TestAccessToken.h"

namespace platform::social {

namespace {

std::int64_t NowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Trims blanks; none unless 1 to kMaxAccountNameBytes bytes of printable text remain.
std::optional<std::string> CleanAccountName(std::string name) {
  while (!name.empty() && (name.back() == ' ' || name.back() == '\t'))
    name.pop_back();
  std::size_t start = 0;
  while (start < name.size() && (name[start] == ' ' || name[start] == '\t'))
    ++start;
  name.erase(0, start);
  // The limit applies after trimming and counts bytes, so a name in a multi-byte script reaches it
  // with fewer than 48 characters.
  if (name.empty() || name.size() > SocialSdk::kMaxAccountNameBytes) return std::nullopt;
  for (const char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) return std::nullopt;
  }
  return name;
}

}  // namespace

SocialSdk& SocialSdk::Instance() {
  static SocialSdk sdk;
  return sdk;
}

SocialSdk::SocialSdk()
    : opener([](const std::string& url, std::string& error) { return BrowserOpener::Open(url, error); }) {}

void SocialSdk::Init(const SocialConfig& settings, std::function<void()> onInitComplete,
                     std::function<void(bool)> hideApp) {
  std::string error;
  std::optional<std::string> loaded;
  if (sodium_init() < 0) {
    error = "libsodium could not be initialised";
  } else if (settings.signingKeyFile.empty()) {
    error = "no signing key file is configured";
  } else {
    loaded = TestAccessToken::LoadKey(settings.signingKeyFile.string(), error);
  }
  {
    std::lock_guard guard(lock);
    // The settings and the hook are replaced even when no key was loaded; an earlier key and the
    // initialized flag then stay as they were.
    config = settings;
    onHideApp = std::move(hideApp);
    if (loaded) {
      // Wipes the old key in place first, since the move assignment would not clear its bytes from
      // memory.
      sodium_memzero(key.data(), key.size());
      key = std::move(*loaded);
      initialized = true;
    }
  }
  if (!error.empty()) spdlog::error("social: initialisation failed: {}", error);
  if (onInitComplete) onInitComplete();
}

bool SocialSdk::IsInitialized() const {
  std::lock_guard guard(lock);
  return initialized;
}

void SocialSdk::ActivateApp() {
  std::lock_guard guard(lock);
  ++activations;
}

int SocialSdk::Activations() const {
  std::lock_guard guard(lock);
  return activations;
}

void SocialSdk::SetAccountPrompt(AccountPrompt accountPrompt) {
  std::lock_guard guard(lock);
  prompt = std::move(accountPrompt);
}

void SocialSdk::SetUrlOpener(UrlOpener urlOpener) {
  std::lock_guard guard(lock);
  opener = std::move(urlOpener);
}

void SocialSdk::LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                         std::function<void(const LoginResult&)> callback) {
  AccountPrompt ask;
  std::function<void(bool)> hideApp;
  {
    std::lock_guard guard(lock);
    // Before initialisation `ask` stays empty, so both reasons for refusing a login meet in the
    // one check below.
    if (initialized) {
      ask = prompt;
      hideApp = onHideApp;
    }
  }
  if (!ask) {
    LoginResult result;
    result.error = IsInitialized() ? "no login dialog is available" : "the social SDK is not initialised";
    if (callback) callback(result);
    return;
  }
  if (hideApp) hideApp(false);
  // The lambda holds its own copies because the dialog may answer after this method has returned;
  // the SocialSdk object must still exist by then.
  ask([this, permissions, callback, hideApp](std::optional<std::string> accountName) {
    if (hideApp) hideApp(true);
    FinishLogin(std::move(accountName), permissions, callback);
  });
}

void SocialSdk::FinishLogin(std::optional<std::string> accountName, std::vector<std::string> permissions,
                            std::function<void(const LoginResult&)> callback) {
  LoginResult result;
  // A name that CleanAccountName rejects takes the same path as no name at all: the result is
  // cancelled and the current token is dropped.
  const auto name = accountName ? CleanAccountName(*accountName) : std::nullopt;
  if (!name) {
    // A cancelled login leaves no one logged in.
    result.cancelled = true;
    std::lock_guard guard(lock);
    token.reset();
  } else {
    AccessToken issued;
    issued.userId = TestAccessToken::UserIdFor(*name);
    issued.userName = *name;
    issued.permissions = std::move(permissions);
    const std::int64_t now = NowSeconds();
    std::lock_guard guard(lock);
    // With the default lifetime of 5,184,000 seconds, a login at 1,700,000,000 expires at
    // 1,705,184,000.
    issued.expiresAt = now + config.tokenLifetimeSeconds;
    // Signs under the lock because Init may replace the key and config. The signed payload carries
    // the same id, name, permissions and expiry as the AccessToken's own fields.
    issued.tokenString = TestAccessToken::Sign(key, issued.userId, issued.userName, issued.permissions,
                                               config.appId, now, issued.expiresAt);
    // Copy first, move second: the stored token must be complete before `issued` is emptied into
    // the result.
    token = issued;
    result.accessToken = std::move(issued);
  }
  if (callback) callback(result);
}

bool SocialSdk::IsLoggedIn() const {
  std::lock_guard guard(lock);
  return token.has_value();
}

std::optional<AccessToken> SocialSdk::CurrentAccessToken() const {
  std::lock_guard guard(lock);
  return token;
}

void SocialSdk::LogOut() {
  std::lock_guard guard(lock);
  token.reset();
}

void SocialSdk::ShareLink(const std::string& contentUrl, const std::string& contentTitle,
                          const std::string& contentDescription, const std::string& photoUrl,
                          std::function<void(const ShareResult&)> callback) {
  ShareResult result;
  UrlOpener open;
  {
    std::lock_guard guard(lock);
    open = opener;
  }
  if (!BrowserOpener::IsOpenableUrl(contentUrl)) {
    result.error = "the link to share is not an http or https address";
  } else if (!photoUrl.empty() && !BrowserOpener::IsOpenableUrl(photoUrl)) {
    result.error = "the picture of the share is not an http or https address";
  } else if (contentTitle.size() > 1024 || contentDescription.size() > 4096) {
    result.error = "the share's title or description is too long";
  } else if (!open || !open(contentUrl, result.error)) {
    // Covers a missing opener and one that fails without giving a reason, so a failed share never
    // looks like a success, which is an empty error.
    if (result.error.empty()) result.error = "the link could not be opened";
  }
  if (callback) callback(result);
}

}  // namespace platform::social
