/*
 * Checks the audio service with real engine audio sources, one for music and one for effects, and
 * the engine's preferences behind the switches. The service is a singleton that works with
 * pointers handed to it by Initialize, so each test passes in its own sounds and sources, and they
 * are taken back before those objects go.
 */
#include <gtest/gtest.h>

#include "client/services/audio/AudioPreferences.h"
#include "client/services/audio/AudioService.h"
#include "client/services/audio/SoundBank.h"
#include "client/services/audio/Sounds.h"
#include "client/services/preferences/EnginePreferenceStore.h"
#include "platform/engine/AudioClip.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Preferences.h"
#include "tests/support/ProgramFixture.h"

namespace {

class AudioServiceTest : public testsupport::ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    store = std::make_unique<EnginePreferenceStore>(eng->Prefs());
    AudioService::SetPreferenceStore(store.get());
    music = &eng->CreateObject("Music").AddComponent<engine::AudioSource>();
    effects = &eng->CreateObject("Effects").AddComponent<engine::AudioSource>();
    Frames(1);
  }
  void TearDown() override {
    // The singleton outlives the test, while the sounds, the sources and the store do not, so its
    // pointers are cleared before the base class cleans up.
    AudioService::Singleton().Initialize(nullptr, nullptr, nullptr);
    AudioService::SetPreferenceStore(nullptr);
    ProgramFixture::TearDown();
  }
  AudioService& Audio() { return AudioService::Singleton(); }

  std::unique_ptr<EnginePreferenceStore> store;
  Sounds sounds = Sounds::Default();
  engine::AudioSource* music = nullptr;
  engine::AudioSource* effects = nullptr;
};

TEST_F(AudioServiceTest, MusicIsHalfLoudAfterInitializeUnlessSwitchedOff) {
  Audio().Initialize(&sounds, music, effects);
  EXPECT_FLOAT_EQ(music->volume, 0.5f);
  eng->Prefs().SetInt(AudioPreferences::kMusicKey, 0);
  // The switch was changed directly in the preferences, so Initialize is called again to bring the
  // volume in line with it.
  Audio().Initialize(&sounds, music, effects);
  EXPECT_FLOAT_EQ(music->volume, 0.0f);
  Audio().Play(SoundType::BackgroundMusic);
  EXPECT_EQ(music->LastPlayed(), SoundBank::Clip(SoundType::BackgroundMusic).get())
      << "off music still plays";
  EXPECT_FLOAT_EQ(music->volume, 0.0f);
  EXPECT_TRUE(music->loop);
}

TEST_F(AudioServiceTest, EffectsSwitchedOffAreSilentWhileMusicGoesOn) {
  eng->Prefs().SetInt(AudioPreferences::kSoundEffectsKey, 0);
  Audio().Initialize(&sounds, music, effects);
  Audio().Play(SoundType::BackgroundMusic);
  Audio().Play(SoundType::ButtonClick);
  // Effects that are off are not started at all, whereas music that is off is played at volume 0.
  EXPECT_EQ(effects->PlayCount(), 0);
  EXPECT_EQ(music->PlayCount(), 1);
}

TEST_F(AudioServiceTest, TheLaterOfTwoEffectsInOneFrameIsTheOneHeard) {
  Audio().Initialize(&sounds, music, effects);
  // No frame runs between the two calls, and both effects share one source, so the second clip
  // takes the place of the first.
  Audio().Play(SoundType::ChipsPot);
  Audio().Play(SoundType::CardDistribution);
  EXPECT_EQ(effects->LastPlayed(), SoundBank::Clip(SoundType::CardDistribution).get());
  EXPECT_EQ(effects->clip.get(), SoundBank::Clip(SoundType::CardDistribution).get());
}

TEST_F(AudioServiceTest, TheFirstEntryOfATypeWinsAndAMissingTypePlaysNothing) {
  Sounds list;
  // Two entries for one type with different volume and pitch: 0.25 and 1.5 on the source show that
  // the first was chosen.
  list.list.push_back({SoundType::ButtonClick, 0.25f, 1.5f, false});
  list.list.push_back({SoundType::ButtonClick, 1.0f, 1.0f, false});
  Audio().Initialize(&list, music, effects);
  Audio().Play(SoundType::ButtonClick);
  EXPECT_FLOAT_EQ(effects->volume, 0.25f);
  EXPECT_FLOAT_EQ(effects->pitch, 1.5f);
  // This type is not in the list, so the play count stays at the 1 left by the button click.
  Audio().Play(SoundType::GameWin);
  EXPECT_EQ(effects->PlayCount(), 1);
}

TEST_F(AudioServiceTest, EverySoundTypeHasItsOwnClip) {
  for (SoundType t : kAllSoundTypes) {
    auto clip = SoundBank::Clip(t);
    ASSERT_NE(clip, nullptr) << SoundTypeName(t);
    // A length above 0.03 rules out a clip that exists but is practically empty.
    EXPECT_GT(clip->Length(), 0.03f) << SoundTypeName(t);
  }
}

TEST_F(AudioServiceTest, PlayersHandedBackByAGoingSceneAreNotUsedAgain) {
  Audio().Initialize(&sounds, music, effects);
  // Release comes before the sources are destroyed, so that the service no longer holds them when
  // the frame below has run and Play is called.
  Audio().Release(music, effects);
  eng->Destroy(effects->GetObject());
  eng->Destroy(music->GetObject());
  Frames(1);
  EXPECT_NO_FATAL_FAILURE(Audio().Play(SoundType::ButtonClick));
  EXPECT_NO_FATAL_FAILURE(Audio().Play(SoundType::BackgroundMusic));
}

}  // namespace
