/*
 * Forwards whole-number reads and writes to the engine's Preferences, held by reference, so that
 * object must outlive this store.
 */
#include "client/services/preferences/EnginePreferenceStore.h"

#include "platform/engine/Preferences.h"

int EnginePreferenceStore::GetInt(std::string_view key, int defaultValue) const {
  return prefs_.GetInt(key, defaultValue);
}

void EnginePreferenceStore::SetInt(std::string_view key, int value) {
  prefs_.SetInt(key, value);
}
