/*
 * Turns the identity configuration text into an AppOptions whose service URL has been checked, and
 * splits that URL for callers that need host and port. FromJson reads the fields and then runs
 * ParseServiceUrl on the result, so the options it returns name a loopback host and a usable port.
 * Both report refusal through the error string and throw nothing for malformed JSON.
 */
#include "platform/identity/AppOptions.h"

#include <arpa/inet.h>

#include <charconv>
#include <nlohmann/json.hpp>

namespace platform::identity {

namespace {

bool IsLoopback(const std::string& host) {
  if (host == "localhost" || host == "::1") return true;
  in_addr address{};
  return ::inet_pton(AF_INET, host.c_str(), &address) == 1 && (ntohl(address.s_addr) >> 24) == 127;
}

}  // namespace

bool AppOptions::ParseServiceUrl(std::string& host, int& port, std::string& error) const {
  constexpr std::string_view kScheme = "http://";
  std::string_view rest = serviceUrl;
  if (rest.substr(0, kScheme.size()) != kScheme) {
    error = "the identity service URL must start with http://";
    return false;
  }
  rest.remove_prefix(kScheme.size());
  if (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
  std::string_view hostPart;
  std::string_view portPart;
  // A bracketed IPv6 host holds colons itself, so the port is sought after the bracket:
  // "[::1]:8080" gives "::1" and "8080".
  if (!rest.empty() && rest.front() == '[') {
    const auto close = rest.find(']');
    if (close == std::string_view::npos || close + 1 >= rest.size() || rest[close + 1] != ':') {
      error = "the identity service URL has no port";
      return false;
    }
    hostPart = rest.substr(1, close - 1);
    portPart = rest.substr(close + 2);
  } else {
    const auto colon = rest.rfind(':');
    if (colon == std::string_view::npos) {
      error = "the identity service URL has no port";
      return false;
    }
    hostPart = rest.substr(0, colon);
    portPart = rest.substr(colon + 1);
  }
  int value = 0;
  const auto [end, ec] = std::from_chars(portPart.data(), portPart.data() + portPart.size(), value);
  // Requiring the scan to reach the end refuses trailing text, such as "8080/v1".
  if (ec != std::errc() || end != portPart.data() + portPart.size() || value <= 0 || value > 65535) {
    error = "the identity service URL has no valid port";
    return false;
  }
  std::string candidate(hostPart);
  if (!IsLoopback(candidate)) {
    error = "the identity service must be on this machine (a loopback address)";
    return false;
  }
  // The outputs are written only here, so a refused URL leaves host and port untouched.
  host = std::move(candidate);
  port = value;
  return true;
}

std::optional<AppOptions> AppOptions::FromJson(std::string_view text, std::string& error) {
  const auto json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    error = "the identity configuration is not a JSON object";
    return std::nullopt;
  }
  AppOptions options;
  const auto url = json.find("serviceUrl");
  if (url == json.end() || !url->is_string()) {
    error = "the identity configuration has no serviceUrl";
    return std::nullopt;
  }
  options.serviceUrl = url->get<std::string>();
  if (auto it = json.find("sessionDirectory"); it != json.end() && it->is_string()) {
    options.sessionDirectory = it->get<std::string>();
  }
  if (auto it = json.find("persistSession"); it != json.end() && it->is_boolean()) {
    options.persistSession = it->get<bool>();
  }
  if (auto it = json.find("requestTimeoutMs"); it != json.end() && it->is_number_integer()) {
    // Clamped to 100 ms up to two minutes: 50 becomes 100.
    options.requestTimeoutMs = std::clamp(it->get<int>(), 100, 120000);
  }
  std::string host;
  int port = 0;
  if (!options.ParseServiceUrl(host, port, error)) return std::nullopt;
  return options;
}

}  // namespace platform::identity
