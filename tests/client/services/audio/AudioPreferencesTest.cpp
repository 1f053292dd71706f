/*
 * Pins down how the music, effects and vibration switches are read from and written to a
 * preference store, using an in-memory store.
 */
#include "client/services/audio/AudioPreferences.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "client/services/preferences/MemoryPreferenceStore.h"

namespace {

TEST(AudioPreferencesTest, EachSwitchIsOnWhenAbsentAndOnlyWhenItsValueIsOne) {
  struct Case {
    std::optional<int> stored;
    bool on;
  };
  // The values 2 and -1 tell "equal to one" apart from "not zero": both are off, while an absent
  // key is on.
  const Case cases[] = {{std::nullopt, true}, {1, true}, {0, false}, {2, false}, {-1, false}};
  for (auto key :
       {AudioPreferences::kMusicKey, AudioPreferences::kSoundEffectsKey, AudioPreferences::kVibrateKey}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(key) + " = " + (c.stored ? std::to_string(*c.stored) : "absent"));
      // A new store for each case keeps a value from one case out of the next.
      MemoryPreferenceStore store;
      if (c.stored) store.SetInt(key, *c.stored);
      const bool on = key == AudioPreferences::kMusicKey          ? AudioPreferences::IsMusicOn(store)
                      : key == AudioPreferences::kSoundEffectsKey ? AudioPreferences::IsSoundEffectOn(store)
                                                                  : AudioPreferences::IsVibrateOn(store);
      EXPECT_EQ(on, c.on);
    }
  }
}

TEST(AudioPreferencesTest, SwitchesAreStoredAsOneOrZero) {
  MemoryPreferenceStore store;
  AudioPreferences::SetSoundEffectOn(store, false);
  AudioPreferences::SetVibrateOn(store, false);
  // The key is spelled out, so changing the constant fails here. The default of -1 is neither 0
  // nor 1, so a missing key cannot pass for a stored switch.
  EXPECT_EQ(store.GetInt("pref::is::sound::effects::on", -1), 0);
  EXPECT_EQ(store.GetInt("pref::is::vibrate::on", -1), 0);
  EXPECT_TRUE(AudioPreferences::IsMusicOn(store));  // untouched
  AudioPreferences::SetSoundEffectOn(store, true);
  EXPECT_EQ(store.GetInt("pref::is::sound::effects::on", -1), 1);
}

}  // namespace
