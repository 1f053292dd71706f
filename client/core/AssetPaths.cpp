/*
 * Finds the assets folder and builds file paths in it. Directory prefers a configured folder, then
 * one found from the executable's place, then the path compiled in as TP_SOURCE_ASSET_DIR.
 */
#include "client/core/AssetPaths.h"

#include <system_error>

namespace {

std::filesystem::path& Configured() {
  static std::filesystem::path directory;
  return directory;
}

// "assets" beside the executable (a build tree), else share/teenpatti/assets of the prefix it is
// installed under; empty when neither exists.
std::filesystem::path BesideExecutable() {
  std::error_code error;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  // For /opt/tp/bin/game this tries /opt/tp/bin/assets, then /opt/tp/share/teenpatti/assets. A
  // candidate that cannot be examined counts as missing.
  for (auto candidate :
       {exe.parent_path() / "assets", exe.parent_path().parent_path() / "share" / "teenpatti" / "assets"}) {
    if (std::filesystem::is_directory(candidate, error)) return candidate;
  }
  return {};
}

}  // namespace

std::filesystem::path AssetPaths::Directory() {
  if (!Configured().empty()) return Configured();
  // The search runs once and its result is kept. A folder set later still wins, as it is tested
  // first, and setting an empty path returns to this result.
  static const std::filesystem::path found = [] {
    auto beside = BesideExecutable();
    return beside.empty() ? std::filesystem::path(TP_SOURCE_ASSET_DIR) : beside;
  }();
  return found;
}

void AssetPaths::SetDirectory(std::filesystem::path directory) {
  Configured() = std::move(directory);
}

std::filesystem::path AssetPaths::Resource(std::string_view name, std::string_view extension) {
  std::string file(name);
  // The extension brings its own dot: "LangList" and ".json" give "LangList.json".
  file += extension;
  return Directory() / file;
}
