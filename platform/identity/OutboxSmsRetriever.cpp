/*
 * Finds the newest six-digit code for a phone number in a file of JSON lines. The constructor
 * notes the file's size, and each call scans from there or from just past the last code given for
 * that number, whichever is later. Lines that are too long, unparsable or for another number are
 * skipped. The lock covers the whole scan, since the map of offsets is read before it and written
 * after it.
 */
#include "platform/identity/OutboxSmsRetriever.h"

#include <fstream>
#include <nlohmann/json.hpp>

namespace platform::identity {

namespace {

std::string Normalised(const std::string& phoneNumber) {
  std::string digits;
  for (const char c : phoneNumber) {
    if (c != ' ' && c != '-') digits.push_back(c);
  }
  return digits;
}

// The last run of six digits in the message.
std::optional<std::string> CodeIn(const std::string& text) {
  for (std::size_t end = text.size(); end >= 6; --end) {
    bool digits = true;
    for (std::size_t i = end - 6; i < end && digits; ++i)
      digits = text[i] >= '0' && text[i] <= '9';
    // A digit on either side rules the run out: "1234567" gives nothing, while "code 123456."
    // gives 123456.
    const bool bounded = (end == text.size() || text[end] < '0' || text[end] > '9') &&
                         (end == 6 || text[end - 7] < '0' || text[end - 7] > '9');
    if (digits && bounded) return text.substr(end - 6, 6);
  }
  return std::nullopt;
}

}  // namespace

OutboxSmsRetriever::OutboxSmsRetriever(std::filesystem::path outboxFile) : file(std::move(outboxFile)) {
  std::error_code ec;
  // If the size cannot be read, as with a file not yet there, scanning starts at 0.
  const auto size = std::filesystem::file_size(file, ec);
  readFrom = ec ? 0 : size;
}

std::optional<std::string> OutboxSmsRetriever::TryRetrieveCode(const std::string& phoneNumber) {
  const std::string number = Normalised(phoneNumber);
  std::lock_guard guard(lock);
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  const auto start = std::max(readFrom, handedOut[number]);
  in.seekg(static_cast<std::streamoff>(start));
  std::optional<std::string> newest;
  std::uintmax_t newestEnd = 0;
  std::uintmax_t offset = start;
  for (std::string line; std::getline(in, line);) {
    offset += line.size() + 1;
    if (line.size() > 4096) continue;
    const auto json = nlohmann::json::parse(line, nullptr, false);
    if (json.is_discarded() || !json.is_object()) continue;
    const auto to = json.find("to");
    const auto text = json.find("text");
    if (to == json.end() || !to->is_string() || *to != number || text == json.end() || !text->is_string())
      continue;
    if (auto code = CodeIn(text->get<std::string>())) {
      newest = std::move(code);
      newestEnd = offset;
    }
  }
  // Moves past the newest code, so older ones for this number are not returned later; other
  // numbers keep their own offsets.
  if (newest) handedOut[number] = newestEnd;
  return newest;
}

}  // namespace platform::identity
