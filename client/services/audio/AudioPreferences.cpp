/*
 * Maps each switch to an integer in the store the caller passes in, keeping no copy, so every
 * query reads the store again.
 */
#include "client/services/audio/AudioPreferences.h"

#include "client/services/preferences/PreferenceStore.h"

namespace {
bool IsOn(const PreferenceStore& store, std::string_view key) {
  // Compares with 1 instead of testing for non-zero: a stored 2 reads as off, just like 0.
  return store.GetInt(key, 1) == 1;
}
}  // namespace

bool AudioPreferences::IsMusicOn(const PreferenceStore& store) {
  return IsOn(store, kMusicKey);
}
bool AudioPreferences::IsSoundEffectOn(const PreferenceStore& store) {
  return IsOn(store, kSoundEffectsKey);
}
bool AudioPreferences::IsVibrateOn(const PreferenceStore& store) {
  return IsOn(store, kVibrateKey);
}

void AudioPreferences::SetSoundEffectOn(PreferenceStore& store, bool on) {
  store.SetInt(kSoundEffectsKey, on ? 1 : 0);
}

void AudioPreferences::SetVibrateOn(PreferenceStore& store, bool on) {
  store.SetInt(kVibrateKey, on ? 1 : 0);
}
