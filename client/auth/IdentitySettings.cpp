/*
 * Prepares the identity settings and keeps the copy shared by the whole client. A caller starts
 * from Bundled, may replace the address through WithAddress or add a developer account, and then
 * publishes the result with Set; Current hands out copies of it. The two steps that check input
 * report a refusal through `error` and leave the settings they were given unchanged.
 */
#include "client/auth/IdentitySettings.h"

#include "platform/engine/Preferences.h"

#include <sys/stat.h>

#include <charconv>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>

namespace {
std::mutex lock;
// A function-local static, so it is built on first use. The reference is unprotected by itself:
// callers hold `lock` while they use it, as Current and Set do.
IdentitySettings& Stored() {
  static IdentitySettings settings;
  return settings;
}

bool IsLoopback(const std::string& host) {
  return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}
}  // namespace

std::string IdentitySettings::ServiceUrl() const {
  const bool v6 = host.find(':') != std::string::npos;
  return "http://" + (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

std::string IdentitySettings::ConfigJson(bool persistSession) const {
  nlohmann::json config = {{"serviceUrl", ServiceUrl()},
                           {"sessionDirectory", sessionDirectory.string()},
                           {"persistSession", persistSession},
                           {"requestTimeoutMs", requestTimeoutMs}};
  return config.dump();
}

IdentitySettings IdentitySettings::Bundled(const std::filesystem::path& serverDataDir,
                                           const std::filesystem::path& userDataDir) {
  // Host, port and timeout keep the struct's defaults. The paths are only put together here;
  // nothing checks that the files exist.
  IdentitySettings s;
  s.socialKeyFile = serverDataDir / "identity" / "social-signing.key";
  s.smsOutboxFile = serverDataDir / "identity" / "sms-outbox.jsonl";
  s.sessionDirectory = userDataDir;
  return s;
}

std::optional<IdentitySettings> IdentitySettings::WithAddress(IdentitySettings base, std::string_view address,
                                                              std::string& error) {
  std::string host;
  std::string_view rest;
  if (!address.empty() && address.front() == '[') {
    const auto close = address.find(']');
    if (close == std::string_view::npos || close + 1 >= address.size() || address[close + 1] != ':') {
      error = "wants [::1]:PORT";
      return std::nullopt;
    }
    // For "[::1]:9934" the bracket closes at index 4, so the host is the three characters from
    // index 1, "::1", and the port text starts at index 6.
    host = std::string(address.substr(1, close - 1));
    rest = address.substr(close + 2);
  } else {
    const auto colon = address.rfind(':');
    if (colon == std::string_view::npos) {
      error = "wants HOST:PORT";
      return std::nullopt;
    }
    host = std::string(address.substr(0, colon));
    rest = address.substr(colon + 1);
  }
  int port = 0;
  const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), port);
  // from_chars stops at the first character that is no digit, so the end must be compared too:
  // "99x4" would otherwise pass as 99. An empty port fails with an error code, and 70000 parses
  // but is out of range.
  if (ec != std::errc() || end != rest.data() + rest.size() || port <= 0 || port > 65535) {
    error = "the port must be a number from 1 to 65535";
    return std::nullopt;
  }
  if (!IsLoopback(host)) {
    error = "the identity service must be on this machine (a loopback address)";
    return std::nullopt;
  }
  base.host = host;
  base.port = port;
  return base;
}

bool IdentitySettings::LoadDeveloperAccount(IdentitySettings& settings, const std::filesystem::path& file,
                                            std::string& error) {
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) {
    error = "there is no developer account file";
    return false;
  }
  // Any permission bit for group or others is enough to refuse: mode 0600 passes, while 0640
  // leaves 040 after the mask.
  if (!S_ISREG(info.st_mode) || (info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    error = "the developer account file must be a plain file only its owner can read (chmod 600)";
    return false;
  }
  if (info.st_size > 4096) {
    error = "the developer account file is too large";
    return false;
  }
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  // With exceptions switched off, malformed text yields a discarded value, which is not an object
  // and so falls into the same refusal as a missing field.
  const auto json = nlohmann::json::parse(text.str(), nullptr, false);
  if (!json.is_object() || !json.contains("email") || !json["email"].is_string() ||
      !json.contains("password") || !json["password"].is_string() ||
      json["email"].get<std::string>().empty() || json["password"].get<std::string>().empty()) {
    error = "the developer account file must hold {\"email\": \"...\", \"password\": \"...\"}";
    return false;
  }
  // Written only after every check has passed, so a refused file cannot leave half an account or
  // development mode on.
  settings.developerEmail = json["email"].get<std::string>();
  settings.developerPassword = json["password"].get<std::string>();
  settings.developmentMode = true;
  return true;
}

std::filesystem::path IdentitySettings::DefaultDeveloperAccountFile() {
  return engine::Preferences::DefaultFile().parent_path() / "developer-account.json";
}

IdentitySettings IdentitySettings::Current() {
  // The copy is made while the lock is held; later changes through Set do not reach a caller that
  // kept it.
  std::lock_guard<std::mutex> hold(lock);
  return Stored();
}

void IdentitySettings::Set(IdentitySettings settings) {
  std::lock_guard<std::mutex> hold(lock);
  Stored() = std::move(settings);
}
