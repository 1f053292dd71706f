#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "platform/identity/SmsRetriever.h"

namespace platform::identity {

// Automatic SMS retrieval against the bundled server: reads codes from its SMS outbox (one JSON line
// {"to", "text", "at"} per message), as a phone reads the messages that arrive. Only messages written
// after the retriever was made count, and each message is handed out once.
class OutboxSmsRetriever final : public SmsRetriever {
 public:
  explicit OutboxSmsRetriever(std::filesystem::path outboxFile);

  std::optional<std::string> TryRetrieveCode(const std::string& phoneNumber) override;

 private:
  std::filesystem::path file;
  std::mutex lock;
  std::uintmax_t readFrom = 0;                      // messages before this offset are old
  std::map<std::string, std::uintmax_t> handedOut;  // per number: the end offset of the last code given
};

}  // namespace platform::identity
