/*
 * Stores outgoing messages as JSON lines and finds one again by scanning the file. Send builds its
 * JSON value first and holds the mutex just for the append, so threads sharing this object take
 * turns writing. LatestMessageTo is static and takes no lock, so it skips lines it cannot parse.
 */
#include "server/identity/OutboxSmsGateway.h"

#include <spdlog/spdlog.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "server/identity/OwnerOnlyFile.h"

namespace server::identity {

OutboxSmsGateway::OutboxSmsGateway(std::filesystem::path file, std::shared_ptr<const Clock> clock)
    : file(std::move(file)), clock(std::move(clock)) {}

bool OutboxSmsGateway::Send(const std::string& phoneNumber, const std::string& text) {
  const nlohmann::json line = {{"to", phoneNumber}, {"text", text}, {"at", clock->NowSeconds()}};
  std::string error;
  bool ok = false;
  {
    std::lock_guard guard(lock);
    // dump escapes line breaks inside the text, so one message stays on one line.
    ok = AppendOwnerOnlyLine(file, line.dump(), error);
  }
  if (!ok) {
    spdlog::error("SMS outbox: {}", error);
    return false;
  }
  spdlog::info("SMS outbox: message for {} placed in {}", MaskPhoneNumber(phoneNumber), file.string());
  return true;
}

std::optional<std::string> OutboxSmsGateway::LatestMessageTo(const std::filesystem::path& file,
                                                             const std::string& phoneNumber) {
  std::string error;
  auto content = ReadSmallFile(file, 64 * 1024 * 1024, error);
  if (!content) return std::nullopt;
  std::optional<std::string> latest;
  std::istringstream lines(*content);
  for (std::string line; std::getline(lines, line);) {
    auto json = nlohmann::json::parse(line, nullptr, false);
    if (json.is_discarded() || !json.is_object()) continue;
    auto to = json.find("to");
    auto text = json.find("text");
    if (to != json.end() && to->is_string() && *to == phoneNumber && text != json.end() &&
        text->is_string()) {
      // Later matches overwrite earlier ones: file order decides, not the "at" value.
      latest = text->get<std::string>();
    }
  }
  return latest;
}

std::string OutboxSmsGateway::MaskPhoneNumber(const std::string& phoneNumber) {
  // Three leading and four trailing characters stay visible, so seven or fewer would show in full.
  // With eight, just index 3 is starred.
  if (phoneNumber.size() <= 7) return std::string(phoneNumber.size(), '*');
  std::string masked = phoneNumber;
  for (std::size_t i = 3; i + 4 < masked.size(); ++i)
    masked[i] = '*';
  return masked;
}

}  // namespace server::identity
