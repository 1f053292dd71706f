#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Files that hold secrets (signing keys, the SMS outbox): created with mode 0600 from the first byte, so
// there is no moment at which another local user could read them.
namespace server::identity {

// Replaces the file atomically (write to a sibling temporary, then rename).
bool WriteOwnerOnlyFile(const std::filesystem::path& file, std::string_view content, std::string& error);

// Appends one line, creating the file owner-only if missing.
bool AppendOwnerOnlyLine(const std::filesystem::path& file, std::string_view line, std::string& error);

// Reads a file of at most maxBytes; larger files are refused rather than truncated.
std::optional<std::string> ReadSmallFile(const std::filesystem::path& file, std::size_t maxBytes,
                                         std::string& error);

}  // namespace server::identity
