#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform::identity {

// How an app reaches its identity service and where it keeps its session.
struct AppOptions {
  // "http://HOST:PORT" on a loopback address: the API carries passwords and tokens, and plain HTTP is
  // acceptable only inside this machine.
  std::string serviceUrl;
  // The user's data directory; the signed-in session is kept there, owner-only. Empty: nothing is kept.
  std::filesystem::path sessionDirectory;
  bool persistSession = true;
  int requestTimeoutMs = 10000;
  // How often an SMS retriever is asked for a code while a phone verification waits.
  int smsRetrievalPollMs = 200;

  // Reads {"serviceUrl", "sessionDirectory", "persistSession", "requestTimeoutMs"} (the identity
  // configuration asset). None with a reason when the text is not such an object or the URL is refused.
  static std::optional<AppOptions> FromJson(std::string_view text, std::string& error);

  // Splits serviceUrl; false with a reason unless it is http on a loopback host with a port.
  bool ParseServiceUrl(std::string& host, int& port, std::string& error) const;
};

}  // namespace platform::identity
