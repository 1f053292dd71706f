#pragma once
#include <string_view>

class PreferenceStore;

// The three sound and vibration switches. Each is a whole number that means "on" exactly when it is 1;
// an absent value is on, so a fresh install plays music, effects and vibration.
class AudioPreferences {
 public:
  static constexpr std::string_view kMusicKey = "pref::is::music::on";
  static constexpr std::string_view kSoundEffectsKey = "pref::is::sound::effects::on";
  static constexpr std::string_view kVibrateKey = "pref::is::vibrate::on";

  static bool IsMusicOn(const PreferenceStore& store);
  static bool IsSoundEffectOn(const PreferenceStore& store);
  static bool IsVibrateOn(const PreferenceStore& store);
  // Stores 1 or 0.
  static void SetSoundEffectOn(PreferenceStore& store, bool on);
  static void SetVibrateOn(PreferenceStore& store, bool on);
};
