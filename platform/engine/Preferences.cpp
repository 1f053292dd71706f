/*
 * Holds the preferences in memory as one JSON object, read once on construction. Getters look only
 * at that object, while setters and deletes change it and then have Save write the whole of it
 * back. Another process's later edits to the file are therefore not seen, and the next Save
 * replaces them.
 */
#include "platform/engine/Preferences.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/engine/Log.h"
#include "platform/files/AtomicFile.h"

namespace engine {

std::filesystem::path Preferences::DefaultFile() {
  std::filesystem::path base;
  // A variable that is set but empty counts as unset. With neither variable usable, the folder for
  // temporary files is the base.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    base = std::filesystem::path(home) / ".config";
  } else {
    base = std::filesystem::temp_directory_path();
  }
  return base / "teenpatti" / "preferences.json";
}

Preferences::Preferences(std::filesystem::path file) : file_(std::move(file)) {
  Load();
}

void Preferences::Load() {
  std::error_code ec;
  // A missing file is the normal first start and leaves the store empty.
  if (!std::filesystem::exists(file_, ec)) return;
  std::ifstream in(file_, std::ios::binary);
  std::stringstream buf;
  buf << in.rdbuf();
  // Parsing without exceptions yields a discarded value on bad input. Valid JSON such as [1, 2] is
  // refused as well, because lookups by key need an object.
  auto parsed = nlohmann::json::parse(buf.str(), nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) {
    std::filesystem::path aside = file_;
    aside += ".corrupt";
    // Moved away because the next change would otherwise write over the old content.
    std::filesystem::rename(file_, aside, ec);
    Log::Error("preferences file {} is not valid; kept it as {} and started with defaults", file_.string(),
               aside.string());
    return;
  }
  values_ = std::move(parsed);
}

int Preferences::GetInt(std::string_view key, int defaultValue) const {
  auto it = values_.find(key);
  // The stored type must fit: 2.5 read as an int gives the default, while GetFloat accepts a
  // stored 3 as 3.0.
  if (it == values_.end() || !it->is_number_integer()) return defaultValue;
  return it->get<int>();
}

float Preferences::GetFloat(std::string_view key, float defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end() || !it->is_number()) return defaultValue;
  return it->get<float>();
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end() || !it->is_string()) return std::string(defaultValue);
  return it->get<std::string>();
}

// True for a value of whatever type, so a getter may still return its default for this key.
bool Preferences::HasKey(std::string_view key) const {
  return values_.contains(key);
}

void Preferences::SetInt(std::string_view key, int value) {
  // Replaces an older value even of another type. If the write fails, the new value stays in
  // memory and goes out with the next Save that succeeds.
  values_[std::string(key)] = value;
  Save();
}
void Preferences::SetFloat(std::string_view key, float value) {
  values_[std::string(key)] = value;
  Save();
}
void Preferences::SetString(std::string_view key, std::string_view value) {
  values_[std::string(key)] = std::string(value);
  Save();
}
void Preferences::DeleteKey(std::string_view key) {
  values_.erase(std::string(key));
  Save();
}
void Preferences::DeleteAll() {
  // An empty object rather than null, so the file still passes the check in Load.
  values_ = nlohmann::json::object();
  Save();
}

bool Preferences::Save() {
  std::error_code ec;
  // An error here is not examined; a folder that is still missing shows up as a failed write
  // below.
  std::filesystem::create_directories(file_.parent_path(), ec);
  // Invalid UTF-8 in a string is replaced rather than making the whole file unwritable.
  const std::string text = values_.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
  std::string error;
  if (!files::WriteAtomically(file_, text, error)) {
    Log::Error("cannot write preferences: {}", error);
    return false;
  }
  return true;
}

}  // namespace engine
