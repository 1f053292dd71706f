#pragma once

#include <filesystem>
#include <string>

#include "server/identity/IdentityLimits.h"

namespace server::identity {

struct IdentitySettings {
  // Holds identity.db, the signing keys, the social stand-in's key and the SMS outbox.
  std::filesystem::path dataDirectory;
  // Loopback only: the API carries passwords and tokens over plain HTTP.
  std::string host = "127.0.0.1";
  int port = 0;  // 0 picks a free port; see IdentityService::Port()
  // The key shared with the social stand-in; empty means <dataDirectory>/social-signing.key.
  std::filesystem::path socialKeyFile;
  // Argon2id at its smallest cost instead of the interactive one. Tests and fuzzing only.
  bool minimalPasswordCost = false;
  // Requests served at once, each on a thread of its own (started as needed); beyond them requests wait.
  int maxConcurrentRequests = 256;
  // A request must arrive whole within this, however slowly its bytes come (see DeadlineHttpServer).
  int requestDeadlineMs = 10'000;
  // Argon2id hashes computed at once (each takes 64 MiB at the interactive cost); the rest wait.
  int maxConcurrentHashes = 4;
  IdentityLimits limits;
};

}  // namespace server::identity
