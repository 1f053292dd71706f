/*
 * Holds the run's connection settings in file-level variables behind one mutex, so each getter and
 * setter sees a whole value even when called from different threads. Parse stands apart: it turns
 * address text into a new ConnectionConfigs and touches none of that shared state, so its result
 * takes effect only once a caller passes it to Set.
 */
#include "client/net/ConnectionSettings.h"

#include <mutex>

namespace {
std::mutex lock;
std::shared_ptr<ConnectionConfigs> current = std::make_shared<ConnectionConfigs>();
std::string unavailable;
BundledServer* local = nullptr;
}  // namespace

std::string ConnectionSettings::UnavailableReason() {
  std::lock_guard<std::mutex> hold(lock);
  return unavailable;
}

void ConnectionSettings::SetUnavailable(std::string reason) {
  std::lock_guard<std::mutex> hold(lock);
  unavailable = std::move(reason);
}

BundledServer* ConnectionSettings::LocalServer() {
  std::lock_guard<std::mutex> hold(lock);
  return local;
}

void ConnectionSettings::SetLocalServer(BundledServer* server) {
  std::lock_guard<std::mutex> hold(lock);
  local = server;
}

std::shared_ptr<ConnectionConfigs> ConnectionSettings::Current() {
  std::lock_guard<std::mutex> hold(lock);
  return current;
}

void ConnectionSettings::Set(std::shared_ptr<ConnectionConfigs> configs) {
  std::lock_guard<std::mutex> hold(lock);
  current = std::move(configs);
}

std::optional<ConnectionConfigs> ConnectionSettings::Parse(const std::string& address) {
  ConnectionConfigs c;
  std::string host = address;
  const auto colon = address.rfind(':');
  if (colon != std::string::npos) {
    host = address.substr(0, colon);
    const std::string digits = address.substr(colon + 1);
    // The five-digit limit keeps stoul from overflowing: "99999" still converts and falls to the
    // range check, while "host:" and "host:80a" are refused here.
    if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) {
      return std::nullopt;
    }
    const unsigned long port = std::stoul(digits);
    if (port == 0 || port > 65535) return std::nullopt;
    c.port = static_cast<std::uint16_t>(port);
  }
  // An empty host such as in ":9933" is refused too.
  if (host.empty() || host.find_first_of(" \t/") != std::string::npos) return std::nullopt;
  c.host = host;
  return c;
}
