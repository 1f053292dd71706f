#pragma once

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include "server/identity/Clock.h"
#include "server/identity/SmsGateway.h"

namespace server::identity {

// Stands in for an SMS provider: each message becomes one JSON line ({"to","text","at"}) in an owner-only
// file in the data directory, where the person testing (or a test) reads the code. The server log only
// says that a message was placed there, with the number masked and without the text, because the text
// holds the sign-in code.
class OutboxSmsGateway final : public SmsGateway {
 public:
  static constexpr const char* kFileName = "sms-outbox.jsonl";

  OutboxSmsGateway(std::filesystem::path file, std::shared_ptr<const Clock> clock);

  bool Send(const std::string& phoneNumber, const std::string& text) override;

  const std::filesystem::path& File() const { return file; }

  // The text of the newest message to phoneNumber, or none. Reads the file; for tools and tests.
  static std::optional<std::string> LatestMessageTo(const std::filesystem::path& file,
                                                    const std::string& phoneNumber);

  // "+91******3210": enough to tell numbers apart in a log without writing them down.
  static std::string MaskPhoneNumber(const std::string& phoneNumber);

 private:
  std::filesystem::path file;
  std::shared_ptr<const Clock> clock;
  std::mutex lock;
};

}  // namespace server::identity
