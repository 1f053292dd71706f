/*
 * Renders the game's sounds and measures the samples: length, loudness, likeness between clips,
 * behaviour at the ends, repeatability and the WAV bytes made from them. The clip tests share one
 * rendered set through Clips(), and some index it by the numeric value of a SoundType. That lookup
 * depends on the set being in kAllSoundTypes order, which the first test checks. The WAV tests
 * read header fields back byte by byte instead of trusting the encoder's own view of them.
 */
#include "client/services/audio/SoundSynthesiser.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

#include <gtest/gtest.h>

#include "client/services/audio/WavEncoder.h"

namespace {

// The static local is filled on the first call and kept for the rest of the process, so the tests
// that walk all clips don't render them again. The const reference keeps one test from changing
// what another measures.
const std::vector<PcmClip>& Clips() {
  static const std::vector<PcmClip> clips = SoundSynthesiser::RenderAll();
  return clips;
}

bool IsMusic(SoundType t) {
  return t == SoundType::TeenPattiBg || t == SoundType::BackgroundMusic;
}

// Root of the mean square. Summing in double matters because a few squares near 32767 * 32767
// already exceed a 32-bit int. For {3, 4} the sum is 25, the mean 12.5 and the result about 3.54.
// No samples give 0/0, a NaN, which fails any greater-than check.
double Rms(const std::vector<std::int16_t>& s) {
  double sum = 0;
  for (auto v : s)
    sum += static_cast<double>(v) * v;
  return std::sqrt(sum / static_cast<double>(s.size()));
}

// Correlation of the two clips over the length of the shorter one, with the mean taken out.
double Correlation(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b) {
  // The result runs from -1 to 1. With {1, 2, 3} and {2, 4, 6} the means are 2 and 4, ab is 4, aa
  // is 2 and bb is 8, so it returns 4 / sqrt(16) = 1. A constant clip makes the divisor zero and
  // the result NaN, which then fails the caller's upper limit.
  const std::size_t n = std::min(a.size(), b.size());
  double ma = 0, mb = 0;
  for (std::size_t i = 0; i < n; ++i) {
    ma += a[i];
    mb += b[i];
  }
  ma /= static_cast<double>(n);
  mb /= static_cast<double>(n);
  double ab = 0, aa = 0, bb = 0;
  for (std::size_t i = 0; i < n; ++i) {
    ab += (a[i] - ma) * (b[i] - mb);
    aa += (a[i] - ma) * (a[i] - ma);
    bb += (b[i] - mb) * (b[i] - mb);
  }
  return ab / std::sqrt(aa * bb);
}

// Little-endian: bytes 44 AC 00 00 (hex) give 0xAC44, or 44100. The top byte is widened to
// unsigned first, because 128 or more shifted left by 24 does not fit a signed int. Indexing is
// unchecked, so callers make sure that at + 3 is inside the buffer.
std::uint32_t Read32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::uint16_t Read16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

TEST(SoundSynthesiserTest, EverySoundTypeHasAnAudibleClipOfSensibleLength) {
  // A wrong count stops the test here, because the loop uses the same index for kAllSoundTypes.
  ASSERT_EQ(Clips().size(), static_cast<std::size_t>(kSoundTypeCount));
  for (std::size_t i = 0; i < Clips().size(); ++i) {
    const PcmClip& clip = Clips()[i];
    SCOPED_TRACE(SoundTypeName(clip.soundType));
    EXPECT_EQ(clip.soundType, kAllSoundTypes[i]);
    EXPECT_EQ(clip.sampleRate, 44100);
    EXPECT_EQ(clip.channels, 1);
    EXPECT_EQ(clip.loops, IsMusic(clip.soundType));
    if (IsMusic(clip.soundType)) {
      EXPECT_GE(clip.Seconds(), 6.0);
      EXPECT_LE(clip.Seconds(), 30.0);
    } else {
      EXPECT_GE(clip.Seconds(), 0.03);
      EXPECT_LE(clip.Seconds(), 3.5);
    }
    // The wave can swing further down than up, so both extremes count: a low of -25000 and a high
    // of 21000 give a peak of 25000. The work is done in int, where the negated -32768 still fits.
    const auto [lo, hi] = std::minmax_element(clip.samples.begin(), clip.samples.end());
    const int peak = std::max(-static_cast<int>(*lo), static_cast<int>(*hi));
    EXPECT_GT(peak, 20000) << "too quiet";
    EXPECT_LT(peak, 32000) << "clipped";
    // One loud click would satisfy the peak check alone; the RMS also asks for energy across the
    // clip.
    EXPECT_GT(Rms(clip.samples), 300.0) << "mostly silence";
  }
}

TEST(SoundSynthesiserTest, ShortCuesAreShortAndTheWinsLast) {
  auto seconds = [](SoundType t) { return Clips()[static_cast<std::size_t>(t)].Seconds(); };
  // Clicks and ticks repeat under the player's fingers and every second of a turn.
  EXPECT_LT(seconds(SoundType::ButtonClick), 0.15);
  EXPECT_LT(seconds(SoundType::TimerAlert), 0.5);
  EXPECT_LT(seconds(SoundType::CardDistribution), 0.25);  // a deal flies a card every 0.1 s at five seats
  EXPECT_GT(seconds(SoundType::GameWin), 1.0);
  EXPECT_GT(seconds(SoundType::JackpotWin), seconds(SoundType::GameWin));
}

TEST(SoundSynthesiserTest, EveryClipSoundsDifferentFromEveryOther) {
  for (std::size_t i = 0; i < Clips().size(); ++i) {
    // Starting at i + 1 visits each pair once and never compares a clip with itself; 16 clips make
    // 120 pairs.
    for (std::size_t j = i + 1; j < Clips().size(); ++j) {
      SCOPED_TRACE(std::string(SoundTypeName(Clips()[i].soundType)) + " / " +
                   SoundTypeName(Clips()[j].soundType));
      EXPECT_NE(Clips()[i].samples, Clips()[j].samples);
      // The absolute value also rejects an inverted copy, which correlates at -1 but sounds the
      // same. Samples are compared at equal positions only, with no search for a time shift.
      EXPECT_LT(std::abs(Correlation(Clips()[i].samples, Clips()[j].samples)), 0.5);
    }
  }
}

TEST(SoundSynthesiserTest, EffectsStartAndEndAtSilence) {
  for (const PcmClip& clip : Clips()) {
    // Looping clips have no silent ends to check; the seam test below covers them.
    if (clip.loops) continue;
    SCOPED_TRACE(SoundTypeName(clip.soundType));
    EXPECT_LT(std::abs(clip.samples.front()), 330);  // 1% of full scale
    EXPECT_LT(std::abs(clip.samples.back()), 330);
  }
}

TEST(SoundSynthesiserTest, TheTunesLoopWithoutAClickAtTheSeam) {
  for (const PcmClip& clip : Clips()) {
    if (!clip.loops) continue;
    SCOPED_TRACE(SoundTypeName(clip.soundType));
    const auto& s = clip.samples;
    std::vector<int> steps;
    steps.reserve(s.size());
    for (std::size_t i = 1; i < s.size(); ++i)
      steps.push_back(std::abs(s[i] - s[i - 1]));
    // Finds the 99th percentile without a full sort: nth_element puts the right value at that
    // index and nothing larger before it. With 1000 steps the index is 990. The percentile is used
    // rather than the maximum so that one stray jump in the tune can't excuse a bad seam.
    std::nth_element(steps.begin(), steps.begin() + static_cast<long>(steps.size() * 99 / 100), steps.end());
    const int p99 = steps[steps.size() * 99 / 100];
    // The jump from the last sample back to the first must look like any other step of the tune.
    EXPECT_LE(std::abs(s.front() - s.back()), p99) << "seam " << s.back() << " -> " << s.front();
    // And the tune must not thin out at either end, as a faded loop would.
    const std::size_t edge = 4410;
    // At 44100 Hz, 4410 samples are 0.1 s, far below the 6 s minimum that the first test sets for
    // tunes, so both ranges stay inside the clip.
    const std::vector<std::int16_t> head(s.begin(), s.begin() + edge), tail(s.end() - edge, s.end());
    // The two ends are added together, so a soft start may be balanced by a fuller end. A tune
    // with an overall RMS of 3000 needs more than 900 from the pair.
    EXPECT_GT(Rms(head) + Rms(tail), Rms(s) * 0.3);
  }
}

TEST(SoundSynthesiserTest, OutputIsTheSameOnEveryRun) {
  // Compares a fresh single render with the shared set, sample by sample. It therefore also checks
  // that Render and RenderAll agree, and noise from a differently seeded generator would fail it.
  for (SoundType type : {SoundType::ChipsPot, SoundType::TeenPattiBg, SoundType::WheelSound}) {
    SCOPED_TRACE(SoundTypeName(type));
    EXPECT_EQ(SoundSynthesiser::Render(type).samples, Clips()[static_cast<std::size_t>(type)].samples);
  }
}

TEST(SoundSynthesiserTest, WavBytesAreA16BitPcmFileHoldingTheClip) {
  const PcmClip& clip = Clips()[static_cast<std::size_t>(SoundType::ChipsPot)];
  const auto wav = SoundSynthesiser::RenderWav(SoundType::ChipsPot);
  // Must hold before the fixed-offset reads below, which do no bounds checks.
  ASSERT_EQ(wav.size(), WavEncoder::kHeaderBytes + clip.samples.size() * 2);
  EXPECT_EQ(std::memcmp(wav.data(), "RIFF", 4), 0);
  // The RIFF size leaves out the tag and the size field itself, hence 8 bytes less than the file.
  EXPECT_EQ(Read32(wav, 4), wav.size() - 8);
  EXPECT_EQ(std::memcmp(wav.data() + 8, "WAVEfmt ", 8), 0);
  EXPECT_EQ(Read32(wav, 16), 16u);
  EXPECT_EQ(Read16(wav, 20), 1);  // PCM
  EXPECT_EQ(Read16(wav, 22), 1);  // mono
  EXPECT_EQ(Read32(wav, 24), 44100u);
  EXPECT_EQ(Read32(wav, 28), 44100u * 2);
  EXPECT_EQ(Read16(wav, 32), 2);
  EXPECT_EQ(Read16(wav, 34), 16);
  EXPECT_EQ(std::memcmp(wav.data() + 36, "data", 4), 0);
  EXPECT_EQ(Read32(wav, 40), clip.samples.size() * 2);
  // First, middle and last sample together catch a shifted start, a wrong stride and a cut-off
  // end. The samples begin at 44, right after the data size at 40.
  for (std::size_t i : {std::size_t{0}, clip.samples.size() / 2, clip.samples.size() - 1}) {
    EXPECT_EQ(static_cast<std::int16_t>(Read16(wav, 44 + 2 * i)), clip.samples[i]);
  }
}

TEST(WavEncoderTest, WritesStereoClipsWithTheirFrameSize) {
  PcmClip clip;
  // Two channels of 2 bytes make a 4-byte frame, so the byte rate is 22050 * 4 = 88200. The four
  // samples are two frames and 8 data bytes.
  clip.channels = 2;
  clip.sampleRate = 22050;
  clip.samples = {1, -1, 32767, -32768};
  const auto wav = WavEncoder::Encode(clip);
  EXPECT_EQ(Read16(wav, 22), 2);
  EXPECT_EQ(Read32(wav, 28), 22050u * 4);
  EXPECT_EQ(Read16(wav, 32), 4);
  EXPECT_EQ(Read32(wav, 40), 8u);
  // Offset 50 is 44 + 2 * 3, the fourth sample. Read16 returns it unsigned as 32768, and the cast
  // restores the sign.
  EXPECT_EQ(static_cast<std::int16_t>(Read16(wav, 50)), -32768);
  EXPECT_EQ(clip.Frames(), 2u);
}

}  // namespace
