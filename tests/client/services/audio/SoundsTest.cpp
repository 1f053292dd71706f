/*
 * Checks the default sound list, the lookup by type, and the numbers and names of SoundType. The
 * numbers matter outside this enum: the synthesiser tests use them as positions in the rendered
 * set, so reordering members would break those lookups.
 */
#include "client/services/audio/Sounds.h"

#include <gtest/gtest.h>

namespace {

TEST(SoundsTest, TheDefaultListHasOneEntryPerSoundTypeAndOnlyTheTunesAreMusic) {
  const Sounds sounds = Sounds::Default();
  ASSERT_EQ(sounds.list.size(), static_cast<std::size_t>(kSoundTypeCount));
  for (SoundType type : kAllSoundTypes) {
    SCOPED_TRACE(SoundTypeName(type));
    const Sound* sound = sounds.Find(type);
    // Stops before the dereferences below if a type has no entry.
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->isMusic, type == SoundType::TeenPattiBg || type == SoundType::BackgroundMusic);
    EXPECT_GT(sound->volume, 0.0f);
    EXPECT_LE(sound->volume, 1.0f);
    EXPECT_EQ(sound->pitch, 1.0f);
  }
}

TEST(SoundsTest, TheFirstEntryOfATypeShadowsLaterOnesAndAMissingTypeFindsNothing) {
  Sounds sounds;
  // The entries share a type and differ in volume, so the volume read back tells which one Find
  // returned.
  sounds.list = {{SoundType::ButtonClick, 0.5f, 1, false}, {SoundType::ButtonClick, 0.9f, 2, false}};
  EXPECT_EQ(sounds.Find(SoundType::ButtonClick)->volume, 0.5f);
  EXPECT_EQ(sounds.Find(SoundType::GameWin), nullptr);
}

TEST(SoundTypeTest, MembersKeepTheirValuesAndNames) {
  EXPECT_EQ(kSoundTypeCount, 16);
  EXPECT_EQ(static_cast<int>(SoundType::ButtonClick), 1);
  EXPECT_EQ(static_cast<int>(SoundType::CardSeen), 9);
  EXPECT_EQ(static_cast<int>(SoundType::BackgroundMusic), 12);
  EXPECT_EQ(static_cast<int>(SoundType::WheelSound), 15);
  for (int i = 0; i < kSoundTypeCount; ++i)
    EXPECT_EQ(static_cast<int>(kAllSoundTypes[static_cast<std::size_t>(i)]), i);
  EXPECT_STREQ(SoundTypeName(SoundType::TeenPattiBg), "TeenPattiBg");
  EXPECT_STREQ(SoundTypeName(SoundType::GameLose), "GameLose");
  // Valid values run from 0 to 15, so 16 is the first number past the end; it yields a null
  // pointer, which callers must expect.
  EXPECT_EQ(SoundTypeName(static_cast<SoundType>(16)), nullptr);
}

}  // namespace
