/*
 * Keeps preferences in a map that lives and dies with the store; a key never set reads as the
 * caller's default.
 */
#include "client/services/preferences/MemoryPreferenceStore.h"

int MemoryPreferenceStore::GetInt(std::string_view key, int defaultValue) const {
  // The map's std::less<> comparator lets a string_view be looked up without building a
  // std::string.
  auto it = values_.find(key);
  return it == values_.end() ? defaultValue : it->second;
}

void MemoryPreferenceStore::SetInt(std::string_view key, int value) {
  values_[std::string(key)] = value;
}

bool MemoryPreferenceStore::HasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}
