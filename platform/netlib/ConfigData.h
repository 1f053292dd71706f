#pragma once

#include <cstdint>
#include <string>

#include "protocol/Limits.h"
#include "protocol/Version.h"

namespace netlib {

struct ConfigData {
  std::string host = "127.0.0.1";
  std::uint16_t port = protocol::kDefaultPort;
  std::string zone;
  int connectTimeoutSeconds = 10;
  protocol::Limits limits;
  // Unsent bytes the client may hold; beyond that the server is not reading and the connection is dropped.
  std::size_t maxQueuedBytes = 4 * 1024 * 1024;
};

}  // namespace netlib
