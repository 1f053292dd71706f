#pragma once
#include <string_view>

// The part of the key/value preference store that the services use: whole-number preferences such as
// "Language" and the sound switches. The engine's preference file fills it in; tests use
// MemoryPreferenceStore. Whether a value survives a restart is up to the store behind it.
class PreferenceStore {
 public:
  virtual ~PreferenceStore() = default;
  virtual int GetInt(std::string_view key, int defaultValue) const = 0;
  virtual void SetInt(std::string_view key, int value) = 0;
};
