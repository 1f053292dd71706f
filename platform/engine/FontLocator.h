#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

namespace engine {

// Finds font files through fontconfig, so that the fonts are found wherever a distribution keeps them:
// first by file name among the fonts fontconfig knows, then by family and style, and last at the path
// Debian gives the file.
class FontLocator {
 public:
  // The system's font configuration; with `onlyFolder`, a configuration of that folder's fonts alone.
  explicit FontLocator(const std::filesystem::path& onlyFolder = {});

  // `file` ("NotoSans-Bold.ttf") of `family` ("Noto Sans") in `style` ("Bold"); `debianFolder` / `file`
  // when fontconfig has neither.
  std::string Find(const std::string& file, const std::string& family, const std::string& style,
                   const std::string& debianFolder) const;

 private:
  std::string ByFamily(const std::string& family, const std::string& style) const;

  std::shared_ptr<void> config_;  // the fontconfig configuration, kept for the family look-ups
  std::unordered_map<std::string, std::string> byFileName_;
};

}  // namespace engine
