#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Where the client reaches its identity service and what the sign-in needs around it, decided by main()
// before the first scene (the bundled server's identity service by default, or --identity HOST:PORT).
struct IdentitySettings {
  static constexpr const char* kDefaultHost = "127.0.0.1";
  static constexpr int kDefaultPort = 9934;

  // Loopback only: the identity API carries tokens and codes over plain HTTP.
  std::string host = kDefaultHost;
  int port = kDefaultPort;
  // The user's data directory, where the signed-in session is kept (owner-only). Empty: kept nowhere.
  std::filesystem::path sessionDirectory;
  // The key the social stand-in signs its access tokens with: the file the bundled server made.
  std::filesystem::path socialKeyFile;
  // The bundled server's SMS outbox, read for automatic code retrieval; empty: the user types the code.
  std::filesystem::path smsOutboxFile;
  // The development-mode sign-in replaces the phone login only when this is set; the account comes from
  // the developer's own settings, never from the program.
  bool developmentMode = false;
  std::string developerEmail;
  std::string developerPassword;
  int requestTimeoutMs = 10000;

  std::string ServiceUrl() const;
  // The identity configuration text for an app of the SDK (serviceUrl, sessionDirectory, persistSession).
  std::string ConfigJson(bool persistSession) const;

  // The bundled server's: loopback port 9934, its key and outbox under `serverDataDir`/identity, the
  // session under `userDataDir`.
  static IdentitySettings Bundled(const std::filesystem::path& serverDataDir,
                                  const std::filesystem::path& userDataDir);
  // "HOST:PORT" or "[::1]:PORT" on a loopback host; none with a reason otherwise.
  static std::optional<IdentitySettings> WithAddress(IdentitySettings base, std::string_view address,
                                                     std::string& error);

  // The developer's own account for the development-mode sign-in: {"email", "password"} in a file that
  // only its owner may read or write. A missing file leaves development mode off; any other problem is
  // refused with a reason and leaves it off too.
  static bool LoadDeveloperAccount(IdentitySettings& settings, const std::filesystem::path& file,
                                   std::string& error);
  // developer-account.json beside the preference file.
  static std::filesystem::path DefaultDeveloperAccountFile();

  static IdentitySettings Current();
  static void Set(IdentitySettings settings);
};
