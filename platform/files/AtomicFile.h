#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace files {

// Writes `content` to `path` whole or not at all: into a temporary file of this process's and this
// call's own beside it (owner-only, never following a link), flushed to the disk, then renamed over
// `path`. Two writers at once never share a temporary file; a reader sees the old file or the new one.
// On failure `path` is untouched, the temporary file is gone, and `error` says what failed and why.
bool WriteAtomically(const std::filesystem::path& path, std::string_view content, std::string& error);

}  // namespace files
