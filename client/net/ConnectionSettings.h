#pragma once
#include <memory>
#include <optional>
#include <string>

#include "client/net/ConnectionConfigs.h"

class BundledServer;

// The connection settings of this run, decided by main() before the first scene: the address given
// with --server, or the bundled server's. The login scene hands them to the network context.
namespace ConnectionSettings {
std::shared_ptr<ConnectionConfigs> Current();
void Set(std::shared_ptr<ConnectionConfigs> configs);

// Why there is no server to connect to (the bundled one could not start), in the server's own words;
// empty while there is one. With a reason set the login screen shows it and never connects.
std::string UnavailableReason();
void SetUnavailable(std::string reason);

// The bundled server of this run, watched and restarted by the connection service; none with --server.
BundledServer* LocalServer();
void SetLocalServer(BundledServer* server);

// "HOST" or "HOST:PORT" (the port defaults to 9933); none when the text is no such address.
std::optional<ConnectionConfigs> Parse(const std::string& address);
}  // namespace ConnectionSettings
