#include "client/services/audio/SoundSynthesiser.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>

#include "client/services/audio/WavEncoder.h"

namespace {

constexpr float kRate = static_cast<float>(SoundSynthesiser::kSampleRate);

// A sine read from a table: the tunes need millions of oscillator samples, and std::sin would make the
// whole set take several times longer.
class SineTable {
 public:
  static constexpr int kSize = 4096;
  SineTable() {
    for (int i = 0; i <= kSize; ++i)
      table_[static_cast<std::size_t>(i)] = std::sin(2 * std::numbers::pi * i / kSize);
  }
  // sin(2 pi phase), phase in cycles, any sign.
  float operator()(float phase) const { return Wrapped(phase - std::floor(phase)); }
  // The same for a phase already in [0, 1), as the oscillators keep theirs.
  float Wrapped(float phase) const {
    float x = phase * kSize;
    auto i = static_cast<int>(x);
    if (i >= kSize) i = kSize - 1;
    float frac = x - static_cast<float>(i);
    float a = table_[static_cast<std::size_t>(i)];
    return a + frac * (table_[static_cast<std::size_t>(i) + 1] - a);
  }

 private:
  std::array<float, kSize + 1> table_{};
};

const SineTable& Sin() {
  static const SineTable table;
  return table;
}

// xorshift32: small, fast, and the same everywhere.
class Rng {
 public:
  explicit Rng(std::uint32_t seed) : state_(seed ? seed : 0x6d2b79f5u) {}
  std::uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  float Uniform() { return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f); }  // [0, 1)
  float Bipolar() { return Uniform() * 2 - 1; }
  float Range(float lo, float hi) { return lo + (hi - lo) * Uniform(); }

 private:
  std::uint32_t state_;
};

std::size_t ToSamples(float seconds) {
  return static_cast<std::size_t>(std::max(0.0f, seconds) * kRate);
}

// A buffer for one note, reused from note to note: a fresh multi-megabyte vector per note would be
// mapped, faulted in and zeroed each time, which costs more than synthesising into it. Every caller writes
// every element, so the contents are left as they are.
std::vector<float>& NoteBuffer(std::size_t n) {
  thread_local std::vector<float> buffer;
  buffer.resize(n);
  return buffer;
}

// The mix being built. A looping track wraps what runs past its end back to its start.
class Track {
 public:
  Track(float seconds, bool loop) : samples_(ToSamples(seconds), 0.0f), loop_(loop) {}
  // Adds a rendered note starting at sample `first`; a looping track wraps what runs past its end.
  void Mix(std::size_t first, const std::vector<float>& note) {
    const std::size_t n = samples_.size();
    if (n == 0) return;
    std::size_t j = 0;
    while (j < note.size()) {
      std::size_t at = first + j;
      if (at >= n) {
        if (!loop_) return;
        at %= n;
      }
      const std::size_t run = std::min(note.size() - j, n - at);
      float* out = samples_.data() + at;
      const float* in = note.data() + j;
      for (std::size_t k = 0; k < run; ++k)
        out[k] += in[k];
      j += run;
    }
  }
  std::vector<float>& Samples() { return samples_; }
  bool Loops() const { return loop_; }

 private:
  std::vector<float> samples_;
  bool loop_;
};

struct Partial {
  float ratio;
  float gain;
};

// A pitched note made of harmonic or inharmonic partials.
struct Tone {
  float start = 0;
  float length = 0.2f;  // until the release starts
  float freq = 440;
  float freqEnd = 0;  // glide target over `length`; 0 for none
  float amp = 0.5f;
  float attack = 0.005f;
  float decay = 0;  // time constant of the exponential fall, seconds; 0 holds the level
  float release = 0.02f;
  float vibratoRate = 0;
  float vibratoDepth = 0;  // fraction of the frequency
  float vibratoDelay = 0;
  bool wah = false;  // upper partials swell and fade over the note, like a muted horn
  std::vector<Partial> partials = {{1, 1}};
};

constexpr std::size_t kMaxPartials = 12;

// Calls run.operator()<N>() with N = count (up to 8; more take the largest form, whose unused partials
// are silent): a count known at compile time keeps a note's oscillators in registers.
template <class Run, std::size_t... I>
void WithPartialCount(std::size_t count, Run& run, std::index_sequence<I...>) {
  const bool done = ((count == I + 1 ? (run.template operator()<I + 1>(), true) : false) || ...);
  if (!done) run.template operator()<kMaxPartials>();
}
template <class Run>
void WithPartialCount(std::size_t count, Run& run) {
  WithPartialCount(count, run, std::make_index_sequence<8>{});
}

void AddTone(Track& track, const Tone& t) {
  const std::size_t on = ToSamples(t.length);
  const std::size_t rel = std::max<std::size_t>(1, ToSamples(t.release));
  const std::size_t attack = std::max<std::size_t>(1, ToSamples(t.attack));
  const float decayStep = t.decay > 0 ? std::exp(-1.0f / (t.decay * kRate)) : 1.0f;
  const float glideStep =
      t.freqEnd > 0 && on > 0 ? std::pow(t.freqEnd / t.freq, 1.0f / static_cast<float>(on)) : 1.0f;
  const std::size_t vibratoFrom = ToSamples(t.vibratoDelay);
  // Local copies: the note is written to a buffer of its own, so nothing here can alias the output and
  // the compiler keeps the oscillators in registers.
  std::array<float, kMaxPartials> increment{}, gain{};
  const std::size_t count = std::min(t.partials.size(), kMaxPartials);
  for (std::size_t k = 0; k < count; ++k) {
    const float pf = t.freq * t.partials[k].ratio;
    increment[k] = pf / kRate;
    gain[k] = pf * std::max(1.0f, t.freqEnd / t.freq) * (1 + t.vibratoDepth) > 18000 ? 0 : t.partials[k].gain;
  }
  const float amp = t.amp, vibratoDepth = t.vibratoDepth, vibratoStep = t.vibratoRate / kRate;
  const bool wah = t.wah;
  const auto& sine = Sin();
  std::vector<float>& note = NoteBuffer(on + rel);
  float* out = note.data();
  const std::size_t total = note.size();
  float scale = 1, level = 1, vibratoPhase = 0, releaseFrom = 1, progress = 0;
  // The level: attack ramp, exponential fall, then a linear release from wherever the fall got to.
  auto envelope = [&](std::size_t j, float& releaseLevel) {
    float env = level;
    if (j < attack) env *= static_cast<float>(j) / static_cast<float>(attack);
    if (j == on) releaseLevel = env;
    if (j >= on) env = releaseLevel * (1.0f - static_cast<float>(j - on) / static_cast<float>(rel));
    if (j < on) level *= decayStep;
    return env;
  };

  if (glideStep == 1.0f && vibratoDepth == 0 && !wah) {
    // A steady pitch: each partial is a recursive oscillator, y[j+1] = 2 cos(w) y[j] - y[j-1], two
    // operations a sample instead of a table read. Kept in double so the level holds over seconds.
    auto run = [&]<std::size_t N>() {
      std::array<double, N> y0{}, y1{}, c{}, g{};
      for (std::size_t k = 0; k < N; ++k) {
        const double w = 2 * std::numbers::pi * static_cast<double>(increment[k]);
        c[k] = 2 * std::cos(w);
        y1[k] = -std::sin(w);
        g[k] = gain[k];
      }
      for (std::size_t j = 0; j < total; ++j) {
        double v = 0;
        for (std::size_t k = 0; k < N; ++k) {
          v += g[k] * y0[k];
          const double next = c[k] * y0[k] - y1[k];
          y1[k] = y0[k];
          y0[k] = next;
        }
        out[j] = amp * envelope(j, releaseFrom) * static_cast<float>(v);
      }
    };
    WithPartialCount(count, run);
    track.Mix(ToSamples(t.start), note);
    return;
  }

  const float progressStep = on > 0 ? 1.0f / static_cast<float>(on) : 1.0f;
  auto run = [&]<std::size_t N>() {
    std::array<float, N> ph{}, inc{}, g{};
    for (std::size_t k = 0; k < N; ++k) {
      inc[k] = increment[k];
      g[k] = gain[k];
    }
    for (std::size_t j = 0; j < total; ++j) {
      const float env = envelope(j, releaseFrom);
      float pitch = scale;
      if (vibratoDepth > 0 && j >= vibratoFrom) {
        pitch *= 1 + vibratoDepth * sine.Wrapped(vibratoPhase);
        vibratoPhase += vibratoStep;
        if (vibratoPhase >= 1) vibratoPhase -= 1;
      }
      // Upper partials of a "wah" note swell and fade over it, like a muted horn.
      const float bright = wah ? 0.15f + 0.85f * sine.Wrapped(std::min(progress, 1.0f) * 0.5f) : 1.0f;
      float low = 0, high = 0;
      for (std::size_t k = 0; k < N; ++k) {
        const float v = g[k] * sine.Wrapped(ph[k]);
        if (k < 2) {
          low += v;
        } else {
          high += v;
        }
        ph[k] += inc[k] * pitch;
        if (ph[k] >= 1) ph[k] -= 1;
      }
      out[j] = amp * env * (low + bright * high);
      if (j < on) {
        scale *= glideStep;
        progress += progressStep;
      }
    }
  };
  WithPartialCount(count, run);
  track.Mix(ToSamples(t.start), note);
}

// A frequency-modulated bell: an inharmonic modulator whose depth dies away faster than the tone.
void AddBell(Track& track, float start, float freq, float amp, float decay, float ratio = 3.5f,
             float index = 2.5f) {
  const std::size_t first = ToSamples(start);
  const std::size_t n = ToSamples(decay * 5);
  const float ampStep = std::exp(-1.0f / (decay * kRate));
  const float indexStep = std::exp(-1.0f / (decay * 0.4f * kRate));
  const std::size_t attack = ToSamples(0.002f);
  const auto& sine = Sin();
  float carrier = 0, modulator = 0, level = amp, depth = index / (2 * std::numbers::pi_v<float>);
  std::vector<float>& note = NoteBuffer(n);
  for (std::size_t j = 0; j < n; ++j) {
    float env = level;
    if (j < attack) env *= static_cast<float>(j) / static_cast<float>(attack);
    if (j + 200 > n) env *= static_cast<float>(n - j) / 200.0f;  // end the tail at zero
    note[j] = env * sine(carrier + depth * sine.Wrapped(modulator));
    carrier += freq / kRate;
    modulator += freq * ratio / kRate;
    if (carrier >= 1) carrier -= 1;
    if (modulator >= 1) modulator -= 1;
    level *= ampStep;
    depth *= indexStep;
  }
  track.Mix(first, note);
}

enum class Filter { Low, Band, High };

// Filtered noise through a state-variable filter whose cutoff glides from `cutoff` to `cutoffEnd`.
struct Noise {
  float start = 0;
  float length = 0.05f;
  float amp = 0.3f;
  float attack = 0.001f;
  float decay = 0;  // exponential fall after the attack; 0 holds the level
  float cutoff = 3000;
  float cutoffEnd = 0;
  float damping = 0.8f;  // lower rings more around the cutoff
  Filter filter = Filter::Band;
};

void AddNoise(Track& track, const Noise& s, Rng& rng) {
  const std::size_t first = ToSamples(s.start);
  const std::size_t n = ToSamples(s.length);
  const std::size_t attack = std::max<std::size_t>(1, ToSamples(s.attack));
  const std::size_t release = std::min<std::size_t>(n / 4 + 1, ToSamples(0.004f));
  const float decayStep = s.decay > 0 ? std::exp(-1.0f / (s.decay * kRate)) : 1.0f;
  const float end = s.cutoffEnd > 0 ? s.cutoffEnd : s.cutoff;
  const float sweep = n > 0 ? std::pow(end / s.cutoff, 1.0f / static_cast<float>(n)) : 1.0f;
  float cutoff = s.cutoff, f = 0, low = 0, band = 0, level = 1;
  std::vector<float>& note = NoteBuffer(n);
  for (std::size_t j = 0; j < n; ++j) {
    if ((j & 31) == 0) f = 2 * std::sin(std::numbers::pi_v<float> * std::min(cutoff, 8000.0f) / kRate);
    const float in = rng.Bipolar();
    low += f * band;
    const float high = in - low - s.damping * band;
    band += f * high;
    const float out = s.filter == Filter::Low ? low : s.filter == Filter::Band ? band : high;
    float env = level;
    if (j < attack) env *= static_cast<float>(j) / static_cast<float>(attack);
    if (j + release >= n) env *= static_cast<float>(n - j) / static_cast<float>(release);
    note[j] = s.amp * env * out;
    if (j >= attack) level *= decayStep;
    cutoff *= sweep;
  }
  track.Mix(first, note);
}

// A plucked string (Karplus-Strong): a burst of noise circulating in a delay line one period long, losing
// its highs on every pass. Used for the sitar-like melody, the drone and the bass.
void AddPluck(Track& track, float start, float freq, float amp, float length, float decay, float brightness,
              Rng& rng) {
  const std::size_t first = ToSamples(start);
  const std::size_t n = ToSamples(length);
  // The two-point average delays by half a sample; the fractional rest is shared between two taps.
  const float period = kRate / freq - 0.5f;
  const auto delay = static_cast<std::size_t>(period);
  const float frac = period - static_cast<float>(delay);
  const float loss = std::exp(-1.0f / (freq * decay));
  std::vector<float>& y = NoteBuffer(n);
  float smooth = 0;
  for (std::size_t j = 0; j < n; ++j) {
    if (j < delay + 2) {
      smooth += brightness * (rng.Bipolar() - smooth);
      y[j] = smooth;
    } else {
      const float a = 0.5f * (y[j - delay] + y[j - delay - 1]);
      const float b = 0.5f * (y[j - delay - 1] + y[j - delay - 2]);
      y[j] = loss * ((1 - frac) * a + frac * b);
    }
  }
  const std::size_t fade = std::min<std::size_t>(n, ToSamples(0.03f));
  const std::size_t attack = std::min<std::size_t>(n, ToSamples(0.0015f));
  for (std::size_t j = 0; j < n; ++j) {
    float env = 1;
    if (j < attack) env = static_cast<float>(j) / static_cast<float>(attack);
    if (j + fade >= n) env *= static_cast<float>(n - j) / static_cast<float>(fade);
    y[j] *= amp * env;
  }
  track.Mix(first, y);
}

// A drum: a sine whose pitch falls from `from` to `to`, with an exponential fall in level.
void AddDrum(Track& track, float start, float from, float to, float pitchDecay, float decay, float amp) {
  const std::size_t first = ToSamples(start);
  const std::size_t n = ToSamples(decay * 5);
  const float pitchStep = std::exp(-1.0f / (pitchDecay * kRate));
  const float ampStep = std::exp(-1.0f / (decay * kRate));
  const std::size_t attack = ToSamples(0.001f);
  const auto& sine = Sin();
  float phase = 0, bend = from - to, level = amp;
  std::vector<float>& note = NoteBuffer(n);
  for (std::size_t j = 0; j < n; ++j) {
    float env = level;
    if (j < attack) env *= static_cast<float>(j) / static_cast<float>(attack);
    if (j + 100 > n) env *= static_cast<float>(n - j) / 100.0f;
    note[j] = env * sine.Wrapped(phase);
    phase += (to + bend) / kRate;
    if (phase >= 1) phase -= 1;
    bend *= pitchStep;
    level *= ampStep;
  }
  track.Mix(first, note);
}

// A metallic clink: a coin or a chip striking another.
void AddClink(Track& track, float start, float freq, float amp, float decay, Rng& rng) {
  Tone t;
  t.start = start;
  t.length = decay * 3;
  t.freq = freq;
  t.amp = amp;
  t.attack = 0.0005f;
  t.decay = decay;
  t.release = 0.005f;
  t.partials = {{1, 1}, {2.32f, 0.6f}, {4.25f, 0.35f}, {6.1f, 0.2f}};
  AddTone(track, t);
  AddNoise(track, {.start = start, .length = 0.003f, .amp = amp * 0.6f, .cutoff = 6000, .damping = 1.2f},
           rng);
}

PcmClip Finish(SoundType type, Track& track) {
  auto& s = track.Samples();
  float peak = 0;
  for (float v : s)
    peak = std::max(peak, std::abs(v));
  const float gain = peak > 0 ? 0.89f / peak : 0.0f;  // every clip peaks at -1 dBFS
  for (float& v : s)
    v *= gain;
  if (!track.Loops()) {
    // Start and stop at silence, whatever the last note was doing.
    const std::size_t in = std::min(s.size(), ToSamples(0.0015f));
    const std::size_t out = std::min(s.size(), ToSamples(0.01f));
    for (std::size_t j = 0; j < in; ++j)
      s[j] *= static_cast<float>(j) / static_cast<float>(in);
    for (std::size_t j = 0; j < out; ++j)
      s[s.size() - 1 - j] *= static_cast<float>(j) / static_cast<float>(out);
  }
  PcmClip clip;
  clip.soundType = type;
  clip.sampleRate = SoundSynthesiser::kSampleRate;
  clip.channels = 1;
  clip.loops = track.Loops();
  clip.samples.resize(s.size());
  for (std::size_t j = 0; j < s.size(); ++j) {
    const float scaled = std::clamp(s[j] * 32767.0f, -32768.0f, 32767.0f);
    clip.samples[j] = static_cast<std::int16_t>(scaled >= 0 ? scaled + 0.5f : scaled - 0.5f);  // nearest
  }
  return clip;
}

const std::vector<Partial> kBrass = {{1, 1}, {2, 0.7f}, {3, 0.5f}, {4, 0.35f}, {5, 0.25f}, {6, 0.15f}};
const std::vector<Partial> kHorn = {{1, 1},    {2, 0.5f},  {3, 0.33f}, {4, 0.25f},
                                    {5, 0.2f}, {6, 0.17f}, {7, 0.14f}, {8, 0.12f}};
const std::vector<Partial> kSquare = {{1, 1}, {3, 1.0f / 3}, {5, 1.0f / 5}, {7, 1.0f / 7}};
const std::vector<Partial> kMallet = {{1, 1}, {4, 0.25f}, {10, 0.06f}};

// Equal-tempered pitch from a MIDI note number (69 = A4 = 440 Hz).
float Note(int midi) {
  return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f);
}

void ButtonClick(Track& tr, Rng& rng) {
  AddNoise(tr, {.length = 0.004f, .amp = 0.5f, .cutoff = 4000, .damping = 1.0f}, rng);
  AddTone(tr,
          {.length = 0.05f, .freq = 1900, .amp = 0.6f, .attack = 0.0005f, .decay = 0.012f, .release = 0.01f});
  AddTone(tr,
          {.length = 0.05f, .freq = 950, .amp = 0.3f, .attack = 0.0005f, .decay = 0.02f, .release = 0.01f});
}

void ChipsPot(Track& tr, Rng& rng) {
  // Chips landing on the felt, then striking one another in a short, uneven run.
  AddTone(tr, {.length = 0.1f, .freq = 420, .amp = 0.3f, .attack = 0.001f, .decay = 0.04f});
  std::array<float, 7> times{};
  for (float& t : times)
    t = rng.Range(0.0f, 0.32f);
  std::sort(times.begin(), times.end());
  times[0] = 0.005f;
  for (float t : times)
    AddClink(tr, t, rng.Range(2400, 3400), rng.Range(0.35f, 0.6f), rng.Range(0.05f, 0.08f), rng);
}

void CardDistribution(Track& tr, Rng& rng) {
  // A flick through the air that ends in a snap on the table.
  AddNoise(tr,
           {.length = 0.12f,
            .amp = 0.9f,
            .attack = 0.07f,
            .decay = 0.03f,
            .cutoff = 1200,
            .cutoffEnd = 5000,
            .damping = 0.6f},
           rng);
  AddNoise(tr, {.start = 0.115f, .length = 0.005f, .amp = 0.6f, .cutoff = 3000, .damping = 1.0f}, rng);
  AddTone(tr,
          {.start = 0.115f, .length = 0.03f, .freq = 1300, .amp = 0.3f, .attack = 0.0005f, .decay = 0.008f});
}

void GameWin(Track& tr, Rng&) {
  // A brass fanfare rising through the major chord to a held top note over the chord, with a sparkle.
  const std::array<int, 4> run = {67, 72, 76, 79};  // G4 C5 E5 G5
  for (std::size_t i = 0; i < run.size(); ++i) {
    AddTone(tr, {.start = 0.15f * static_cast<float>(i),
                 .length = 0.13f,
                 .freq = Note(run[i]),
                 .amp = 0.5f,
                 .attack = 0.015f,
                 .release = 0.03f,
                 .partials = kBrass});
  }
  for (int midi : {76, 79, 84}) {  // E5 G5 C6
    AddTone(tr, {.start = 0.62f,
                 .length = 1.05f,
                 .freq = Note(midi),
                 .amp = midi == 84 ? 0.5f : 0.28f,
                 .attack = 0.02f,
                 .decay = 1.5f,
                 .release = 0.2f,
                 .vibratoRate = 5.5f,
                 .vibratoDepth = 0.005f,
                 .vibratoDelay = 0.2f,
                 .partials = kBrass});
  }
  for (int i = 0; i < 3; ++i)
    AddBell(tr, 0.62f + 0.13f * static_cast<float>(i), Note(96 + 4 * i - (i == 2)), 0.12f, 0.25f);
}

void OpponentWin(Track& tr, Rng&) {
  // A soft mallet arpeggio: someone else's win is announced, not celebrated.
  const std::array<int, 4> run = {67, 71, 74, 79};  // G4 B4 D5 G5
  for (std::size_t i = 0; i < run.size(); ++i) {
    AddTone(tr, {.start = 0.12f * static_cast<float>(i),
                 .length = 0.6f,
                 .freq = Note(run[i]),
                 .amp = 0.45f,
                 .attack = 0.002f,
                 .decay = 0.18f,
                 .release = 0.05f,
                 .partials = kMallet});
  }
}

void PlayerTurn(Track& tr, Rng&) {
  AddBell(tr, 0.0f, Note(88), 0.6f, 0.12f);   // E6
  AddBell(tr, 0.16f, Note(84), 0.6f, 0.14f);  // C6
}

void TimerAlert(Track& tr, Rng&) {
  AddTone(tr, {.length = 0.1f,
               .freq = Note(84),
               .amp = 0.5f,
               .attack = 0.003f,
               .release = 0.02f,
               .partials = kSquare});
}

void PlayerPack(Track& tr, Rng& rng) {
  // Cards pushed onto the muck: a slide that darkens, over a soft thump.
  AddNoise(tr,
           {.length = 0.45f,
            .amp = 0.8f,
            .attack = 0.01f,
            .decay = 0.12f,
            .cutoff = 3000,
            .cutoffEnd = 400,
            .damping = 0.9f,
            .filter = Filter::Low},
           rng);
  AddTone(tr, {.start = 0.02f,
               .length = 0.15f,
               .freq = 180,
               .freqEnd = 90,
               .amp = 0.5f,
               .attack = 0.002f,
               .decay = 0.06f});
}

void CardSeen(Track& tr, Rng& rng) {
  // Two corners lifting, then a rising note: the cards are turned up.
  AddNoise(tr, {.length = 0.003f, .amp = 0.6f, .cutoff = 3500, .damping = 1.0f}, rng);
  AddNoise(tr, {.start = 0.06f, .length = 0.003f, .amp = 0.5f, .cutoff = 3500, .damping = 1.0f}, rng);
  AddTone(tr, {.start = 0.07f,
               .length = 0.14f,
               .freq = 520,
               .freqEnd = 880,
               .amp = 0.5f,
               .attack = 0.01f,
               .decay = 0.1f,
               .release = 0.04f,
               .partials = {{1, 1}, {2, 0.2f}}});
}

void Countdown(Track& tr, Rng&) {
  AddTone(tr, {.length = 0.3f,
               .freq = Note(79),
               .amp = 0.7f,
               .attack = 0.005f,
               .decay = 0.09f,
               .release = 0.05f,
               .partials = {{1, 1}, {2, 0.3f}}});
}

void ClockTick(Track& tr, Rng& rng) {
  // Tick and tock, half a second apart: one second of clock.
  AddNoise(tr, {.length = 0.002f, .amp = 0.4f, .cutoff = 5000, .damping = 1.0f}, rng);
  AddTone(
      tr,
      {.length = 0.04f, .freq = 3200, .amp = 0.5f, .attack = 0.0003f, .decay = 0.006f, .release = 0.005f});
  AddTone(tr,
          {.length = 0.05f, .freq = 1800, .amp = 0.3f, .attack = 0.0003f, .decay = 0.01f, .release = 0.005f});
  AddNoise(tr, {.start = 0.5f, .length = 0.002f, .amp = 0.4f, .cutoff = 3000, .damping = 1.0f}, rng);
  AddTone(tr, {.start = 0.5f,
               .length = 0.05f,
               .freq = 2100,
               .amp = 0.5f,
               .attack = 0.0003f,
               .decay = 0.008f,
               .release = 0.005f});
  AddTone(tr, {.start = 0.5f,
               .length = 0.07f,
               .freq = 900,
               .amp = 0.35f,
               .attack = 0.0003f,
               .decay = 0.015f,
               .release = 0.005f});
}

void JackpotWin(Track& tr, Rng& rng) {
  // Bells climbing two octaves of the pentatonic scale, a shower of coins, and a held brass chord.
  const std::array<int, 5> pentatonic = {0, 2, 4, 7, 9};
  for (int i = 0; i < 11; ++i) {
    const int midi = 74 + 12 * (i / 5) + pentatonic[static_cast<std::size_t>(i % 5)];  // from D5
    AddBell(tr, 0.06f * static_cast<float>(i), Note(midi), 0.3f, 0.12f, 2.0f, 1.5f);
  }
  for (int i = 0; i < 40; ++i) {
    const float t = rng.Range(0.5f, 2.0f);
    AddClink(tr, t, rng.Range(2600, 4200), 0.3f * (1.2f - (t - 0.5f) / 2.0f), rng.Range(0.03f, 0.06f), rng);
  }
  for (int midi : {74, 78, 81, 86}) {  // D5 F#5 A5 D6
    AddTone(tr, {.start = 0.7f,
                 .length = 1.6f,
                 .freq = Note(midi),
                 .amp = 0.32f,
                 .attack = 0.03f,
                 .decay = 2.0f,
                 .release = 0.3f,
                 .vibratoRate = 5.0f,
                 .vibratoDepth = 0.004f,
                 .vibratoDelay = 0.3f,
                 .partials = kBrass});
  }
}

void GameLose(Track& tr, Rng&) {
  // The sinking horn: three short falls and a long, wavering last note.
  const std::array<int, 4> fall = {55, 54, 53, 52};  // G3 F#3 F3 E3
  for (std::size_t i = 0; i < fall.size(); ++i) {
    const bool last = i + 1 == fall.size();
    AddTone(tr, {.start = 0.36f * static_cast<float>(i),
                 .length = last ? 0.55f : 0.3f,
                 .freq = Note(fall[i]),
                 .amp = 0.5f,
                 .attack = 0.02f,
                 .release = last ? 0.2f : 0.04f,
                 .vibratoRate = 6.0f,
                 .vibratoDepth = last ? 0.02f : 0.0f,
                 .vibratoDelay = 0.1f,
                 .wah = true,
                 .partials = kHorn});
  }
}

void WheelSound(Track& tr, Rng& rng) {
  // The pointer clicking over the pegs of a wheel that slows down, over the hum of its spin.
  AddNoise(tr,
           {.length = 2.9f,
            .amp = 0.25f,
            .attack = 0.05f,
            .decay = 1.2f,
            .cutoff = 300,
            .cutoffEnd = 120,
            .damping = 0.7f,
            .filter = Filter::Low},
           rng);
  float t = 0.01f, gap = 0.035f;
  while (t < 2.75f && gap < 0.4f) {
    AddNoise(tr, {.start = t, .length = 0.002f, .amp = 0.4f, .cutoff = 5000, .damping = 1.0f}, rng);
    AddTone(tr, {.start = t,
                 .length = 0.025f,
                 .freq = 2600,
                 .amp = 0.5f,
                 .attack = 0.0003f,
                 .decay = 0.005f,
                 .release = 0.004f});
    AddTone(tr, {.start = t,
                 .length = 0.035f,
                 .freq = 1300,
                 .amp = 0.25f,
                 .attack = 0.0003f,
                 .decay = 0.008f,
                 .release = 0.004f});
    t += gap;
    gap *= 1.07f;
  }
}

struct MelodyNote {
  float beat;
  int midi;
  float beats;
};

// The table's tune: a sitar-like line in a Lydian (Yaman) mode over a tanpura drone and a keherwa tabla
// cycle, 16 beats at 100 to the minute.
void TeenPattiBg(Track& tr, Rng& rng) {
  constexpr float kBeat = 0.6f;
  // Tanpura: pa, sa, sa, low sa, one string a beat, each left ringing.
  const std::array<int, 4> drone = {45, 50, 50, 38};  // A2 D3 D3 D2
  for (int b = 0; b < 16; ++b) {
    AddPluck(tr, kBeat * static_cast<float>(b), Note(drone[static_cast<std::size_t>(b % 4)]), 0.22f, 2.4f,
             1.6f, 0.35f, rng);
  }
  // Keherwa, one stroke per half beat: dha ge na ti | na ka dhi na.
  enum Bol { Dha, Ge, Na, Ti, Ka, Dhi };
  const std::array<Bol, 8> cycle = {Dha, Ge, Na, Ti, Na, Ka, Dhi, Na};
  for (int i = 0; i < 32; ++i) {
    const float t = kBeat * 0.5f * static_cast<float>(i);
    const Bol bol = cycle[static_cast<std::size_t>(i % 8)];
    if (bol == Dha || bol == Ge || bol == Dhi)
      AddDrum(tr, t, 140, 75, 0.04f, 0.09f, bol == Ge ? 0.45f : 0.35f);
    if (bol == Dha || bol == Na) {
      AddTone(tr, {.start = t,
                   .length = 0.3f,
                   .freq = 620,
                   .amp = 0.22f,
                   .attack = 0.001f,
                   .decay = 0.07f,
                   .release = 0.02f,
                   .partials = {{1, 1}, {1.51f, 0.4f}, {2.03f, 0.2f}}});
    }
    if (bol == Dhi) {
      AddTone(tr, {.start = t,
                   .length = 0.4f,
                   .freq = 560,
                   .amp = 0.2f,
                   .attack = 0.001f,
                   .decay = 0.12f,
                   .release = 0.02f,
                   .partials = {{1, 1}, {2, 0.3f}}});
    }
    if (bol == Ti)
      AddNoise(tr, {.start = t, .length = 0.04f, .amp = 0.3f, .decay = 0.01f, .cutoff = 2500}, rng);
    if (bol == Ka) {
      AddNoise(
          tr,
          {.start = t, .length = 0.03f, .amp = 0.35f, .decay = 0.008f, .cutoff = 900, .filter = Filter::Low},
          rng);
    }
  }
  const std::array<MelodyNote, 22> melody = {{
      {0, 69, 1},       {1, 71, 0.5f},     {1.5f, 73, 0.5f}, {2, 74, 1},       {3, 73, 0.5f},
      {3.5f, 71, 0.5f}, {4, 69, 1.5f},     {5.5f, 66, 0.5f}, {6, 68, 0.5f},    {6.5f, 69, 0.5f},
      {7, 71, 1},       {8, 66, 1},        {9, 64, 0.5f},    {9.5f, 66, 0.5f}, {10, 69, 1},
      {11, 68, 0.5f},   {11.5f, 66, 0.5f}, {12, 64, 1},      {13, 66, 0.5f},   {13.5f, 64, 0.5f},
      {14, 62, 1.5f},   {15.5f, 64, 0.5f},
  }};
  for (const auto& n : melody) {
    AddPluck(tr, kBeat * n.beat, Note(n.midi), 0.5f, kBeat * n.beats + 0.5f, 0.9f, 0.8f, rng);
  }
}

// The lobby's tune: a bansuri-like flute over soft chords and a plucked bass, in a Dorian (Kafi) mode on
// A, 16 beats at 80 to the minute, with a light shaker.
void BackgroundMusic(Track& tr, Rng& rng) {
  constexpr float kBeat = 0.75f;
  const std::array<std::array<int, 3>, 4> chords = {{{57, 60, 64}, {55, 59, 62}, {54, 57, 62}, {57, 60, 64}}};
  const std::array<int, 4> bass = {45, 43, 38, 45};  // A2 G2 D2 A2
  for (std::size_t c = 0; c < chords.size(); ++c) {
    const float start = kBeat * 4 * static_cast<float>(c);
    // The chord's three notes share one envelope, so they are one tone whose partials are the harmonics
    // of all three: a third of the work of three tones.
    Tone pad{.start = start,
             .length = kBeat * 4,
             .freq = Note(chords[c][0]),
             .amp = 0.12f,
             .attack = 0.5f,
             .release = 0.6f,
             .partials = {}};
    for (int midi : chords[c]) {
      const float ratio = Note(midi) / pad.freq;
      for (auto [harmonic, gain] : {std::pair{1.0f, 1.0f}, {2.0f, 0.25f}}) {
        pad.partials.push_back({ratio * harmonic, gain});
      }
    }
    AddTone(tr, pad);
    AddPluck(tr, start, Note(bass[c]), 0.45f, 3.0f, 1.2f, 0.25f, rng);
    AddPluck(tr, start + kBeat * 2.5f, Note(bass[c] + 7), 0.3f, 1.5f, 0.8f, 0.25f, rng);
  }
  const std::array<MelodyNote, 14> melody = {{
      {0, 64, 1.5f},
      {1.5f, 62, 0.5f},
      {2, 64, 1},
      {3, 67, 1},
      {4, 69, 2},
      {6, 67, 0.5f},
      {6.5f, 64, 0.5f},
      {7, 62, 1},
      {8, 60, 1},
      {9, 62, 0.5f},
      {9.5f, 64, 0.5f},
      {10, 67, 1.5f},
      {11.5f, 66, 0.5f},
      {12, 64, 4},
  }};
  for (const auto& n : melody) {
    const float start = kBeat * n.beat;
    const float length = kBeat * n.beats - 0.03f;
    AddTone(tr, {.start = start,
                 .length = length,
                 .freq = Note(n.midi + 12),
                 .amp = 0.3f,
                 .attack = 0.04f,
                 .release = 0.08f,
                 .vibratoRate = 5.0f,
                 .vibratoDepth = 0.006f,
                 .vibratoDelay = 0.15f,
                 .partials = {{1, 1}, {2, 0.12f}, {3, 0.04f}}});
    // The breath in the flute.
    AddNoise(tr,
             {.start = start,
              .length = length,
              .amp = 0.05f,
              .attack = 0.04f,
              .cutoff = Note(n.midi + 24),
              .damping = 0.3f},
             rng);
  }
  for (int i = 0; i < 32; ++i) {
    AddNoise(tr,
             {.start = kBeat * 0.5f * static_cast<float>(i),
              .length = 0.06f,
              .amp = i % 2 ? 0.1f : 0.06f,
              .attack = 0.01f,
              .decay = 0.02f,
              .cutoff = 7000,
              .filter = Filter::High},
             rng);
  }
}

struct Recipe {
  float seconds;
  bool loop;
  void (*render)(Track&, Rng&);
};

Recipe RecipeOf(SoundType type) {
  switch (type) {
    case SoundType::TeenPattiBg:
      return {0.6f * 16, true, TeenPattiBg};
    case SoundType::ButtonClick:
      return {0.07f, false, ButtonClick};
    case SoundType::ChipsPot:
      return {0.6f, false, ChipsPot};
    case SoundType::CardDistribution:
      return {0.18f, false, CardDistribution};
    case SoundType::GameWin:
      return {1.9f, false, GameWin};
    case SoundType::OpponentWin:
      return {1.1f, false, OpponentWin};
    case SoundType::PlayerTurn:
      return {0.9f, false, PlayerTurn};
    case SoundType::TimerAlert:
      return {0.16f, false, TimerAlert};
    case SoundType::PlayerPack:
      return {0.5f, false, PlayerPack};
    case SoundType::CardSeen:
      return {0.28f, false, CardSeen};
    case SoundType::Countdown:
      return {0.4f, false, Countdown};
    case SoundType::ClockTick:
      return {1.0f, false, ClockTick};
    case SoundType::BackgroundMusic:
      return {0.75f * 16, true, BackgroundMusic};
    case SoundType::JackpotWin:
      return {2.8f, false, JackpotWin};
    case SoundType::GameLose:
      return {1.6f, false, GameLose};
    case SoundType::WheelSound:
      return {3.0f, false, WheelSound};
  }
  return {0.07f, false, ButtonClick};
}

}  // namespace

PcmClip SoundSynthesiser::Render(SoundType type) {
  const Recipe recipe = RecipeOf(type);
  Track track(recipe.seconds, recipe.loop);
  Rng rng(0x9e3779b9u * (static_cast<std::uint32_t>(type) + 1));
  recipe.render(track, rng);
  return Finish(type, track);
}

std::vector<std::uint8_t> SoundSynthesiser::RenderWav(SoundType type) {
  return WavEncoder::Encode(Render(type));
}

std::vector<PcmClip> SoundSynthesiser::RenderAll() {
  std::vector<PcmClip> clips;
  clips.reserve(kAllSoundTypes.size());
  for (SoundType type : kAllSoundTypes)
    clips.push_back(Render(type));
  return clips;
}
