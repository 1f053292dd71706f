/*
 * Checks audio sources playing clips made in memory, the WAV loader, and the audio system without
 * a device. The clips are generated here, from float samples or from a hand-built WAV image, so no
 * sound assets are needed. Sources live on engine objects, and frames are stepped to let playback
 * run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/engine/AudioClip.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/AudioSystem.h"
#include "tests/platform/engine/EngineFixture.h"

namespace enginetest {
namespace {

std::vector<float> Tone(float seconds, int rate) {
  // The sample count follows from length and rate: 0.2 s at 22050 Hz gives about 4410 samples,
  // which Length() turns back into 0.2.
  std::vector<float> s(static_cast<std::size_t>(seconds * rate));
  for (std::size_t i = 0; i < s.size(); ++i)
    s[i] = 0.3f * std::sin(static_cast<float>(i) * 0.05f);
  return s;
}

// A minimal 8 kHz mono 16-bit WAV file.
std::vector<std::uint8_t> Wav(int samples) {
  // A 44-byte header and two bytes per sample: 800 samples make 1644 bytes and last 0.1 s at 8000
  // Hz.
  std::vector<std::uint8_t> w(44 + samples * 2, 0);
  auto put32 = [&](std::size_t at, std::uint32_t v) { std::memcpy(&w[at], &v, 4); };
  auto put16 = [&](std::size_t at, std::uint16_t v) { std::memcpy(&w[at], &v, 2); };
  std::memcpy(&w[0], "RIFF", 4);
  // The RIFF size leaves out the first 8 bytes: 1644 - 8 = 1636, which is 36 + 1600.
  put32(4, static_cast<std::uint32_t>(36 + samples * 2));
  std::memcpy(&w[8], "WAVEfmt ", 8);
  put32(16, 16);
  put16(20, 1);
  put16(22, 1);
  put32(24, 8000);
  // Bytes per second: 8000 samples of 2 bytes on one channel. It has to change along with the
  // rate, the channels or the sample width.
  put32(28, 16000);
  put16(32, 2);
  put16(34, 16);
  std::memcpy(&w[36], "data", 4);
  put32(40, static_cast<std::uint32_t>(samples * 2));
  return w;
}

class AudioSourceTest : public EngineFixture {
 protected:
  void SetUp() override {
    // Set before the base SetUp runs, so that the engine is created with audio.
    withAudio = true;  // the dummy driver in headless runs
    EngineFixture::SetUp();
  }
};

TEST_F(AudioSourceTest, EffectPlayerPlaysOneClipAtATime) {
  auto click = engine::AudioClip::FromSamples("ButtonClick", Tone(0.2f, 22050), 22050);
  auto chips = engine::AudioClip::FromSamples("ChipsPot", Tone(0.5f, 22050), 22050);
  EXPECT_NEAR(click->Length(), 0.2f, 0.01f);
  auto& effects = eng->CreateObject("Effects").AddComponent<engine::AudioSource>();
  effects.clip = click;
  effects.Play();
  effects.clip = chips;
  // The start offset lies inside the 0.5 s clip, so this play has something left to sound.
  effects.time = 0.1f;
  effects.pitch = 1.5f;
  effects.Play();  // replaces the click
  EXPECT_EQ(effects.LastPlayed(), chips.get());
  EXPECT_EQ(effects.PlayCount(), 2);
  ASSERT_TRUE(eng->Audio().Available()) << "headless runs open SDL's dummy audio device";
  EXPECT_TRUE(effects.IsPlaying());
  effects.time = 10;  // past the end: nothing to play, nothing breaks
  effects.Play();
  Frames(2);
}

TEST_F(AudioSourceTest, MusicLoopsAndStops) {
  auto& music = eng->CreateObject("Music").AddComponent<engine::AudioSource>();
  music.clip = engine::AudioClip::FromSamples("TeenPattiBg", Tone(0.05f, 22050), 22050);
  music.loop = true;
  music.Play();
  Frames(10);
  EXPECT_TRUE(music.IsPlaying()) << "a looping clip outlives its length";
  music.Stop();
  EXPECT_FALSE(music.IsPlaying());
}

TEST_F(AudioSourceTest, ClipsFromWavBytesAndBadBytes) {
  std::string error;
  auto wav = Wav(800);
  auto clip = engine::AudioClip::FromWav("tick", wav, &error);
  ASSERT_NE(clip, nullptr) << error;
  EXPECT_NEAR(clip->Length(), 0.1f, 0.01f);
  std::vector<std::uint8_t> junk{1, 2, 3, 4, 5};
  // Bad input is reported by a null clip and a text in `error`, not by an exception.
  EXPECT_EQ(engine::AudioClip::FromWav("junk", junk, &error), nullptr);
  EXPECT_FALSE(error.empty());
}

TEST(AudioSystemTest, WithoutADeviceEverythingStaysSilent) {
  // Built with audio switched off and without the engine fixture. With no device, asking for a
  // channel gives -1 instead of failing.
  engine::AudioSystem off(false);
  EXPECT_FALSE(off.Available());
  EXPECT_EQ(off.TakeChannel(), -1);
}

}  // namespace
}  // namespace enginetest
