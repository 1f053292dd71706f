#pragma once
#include <map>
#include <string>

#include "client/services/preferences/PreferenceStore.h"

// Preferences kept in memory only: the stand-in until a scene hands over the real store, and for tests.
class MemoryPreferenceStore : public PreferenceStore {
 public:
  int GetInt(std::string_view key, int defaultValue) const override;
  void SetInt(std::string_view key, int value) override;
  bool HasKey(std::string_view key) const;

 private:
  std::map<std::string, int, std::less<>> values_;
};
