#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// The key/value preference store: whole numbers, floats and strings in one JSON file. Every change is
// written at once, atomically (a temporary file renamed over the old one), so a crash never leaves a
// half-written file. An unreadable file is set aside as "<file>.corrupt" and the store starts empty.
class Preferences {
 public:
  explicit Preferences(std::filesystem::path file);

  int GetInt(std::string_view key, int defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
  bool HasKey(std::string_view key) const;
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);
  void DeleteKey(std::string_view key);
  void DeleteAll();
  bool Save();  // false (and a logged error) when the file cannot be written

  const std::filesystem::path& File() const { return file_; }
  // $XDG_CONFIG_HOME/teenpatti/preferences.json, or ~/.config/teenpatti/preferences.json.
  static std::filesystem::path DefaultFile();

 private:
  void Load();
  std::filesystem::path file_;
  nlohmann::json values_ = nlohmann::json::object();
};

}  // namespace engine
