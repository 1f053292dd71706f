#pragma once
#include <memory>
#include <optional>
#include <string>

#include "client/net/ConnectionConfigs.h"

// The connection settings of this run, decided by main() before the first scene: the address given
// with --server, or the bundled server's. The login scene hands them to the network context.
namespace ConnectionSettings {
std::shared_ptr<ConnectionConfigs> Current();
void Set(std::shared_ptr<ConnectionConfigs> configs);

// "HOST" or "HOST:PORT" (the port defaults to 9933); none when the text is no such address.
std::optional<ConnectionConfigs> Parse(const std::string& address);
}  // namespace ConnectionSettings
