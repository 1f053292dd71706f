#pragma once
#include <filesystem>
#include <string_view>

// Where the program's assets live. Resources are addressed by name ("LangList"); a name maps to a file of
// the assets folder ("LangList.json").
class AssetPaths {
 public:
  // The assets folder: the one set with SetDirectory, else "assets" beside the executable when it
  // exists, else PREFIX/share/teenpatti/assets for an executable in PREFIX/bin (installed), else the
  // source tree's assets folder (developer runs and tests).
  static std::filesystem::path Directory();
  static void SetDirectory(std::filesystem::path directory);
  // Directory() / (name + extension).
  static std::filesystem::path Resource(std::string_view name, std::string_view extension);
};
