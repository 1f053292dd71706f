/*
 * Turns generated mono samples or WAV bytes into 16-bit interleaved clips at a requested rate and
 * channel count. FromSamples() resamples by interpolation itself, while FromWav() leaves parsing
 * and conversion to SDL. Both fill a new clip and return it as a shared pointer, and Length() is
 * worked out from the stored sample count, rate and channels.
 */
#include "platform/engine/AudioClip.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>

namespace engine {

// The stored count covers all channels: 88200 values at 44100 Hz in stereo last 1 second.
float AudioClip::Length() const {
  if (rate_ <= 0 || channels_ <= 0) return 0;
  return static_cast<float>(samples_.size()) / static_cast<float>(rate_ * channels_);
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::span<const float> mono, int rate,
                                                  int targetRate, int targetChannels) {
  auto clip = std::make_shared<AudioClip>();
  clip->name_ = std::move(name);
  clip->rate_ = targetRate;
  clip->channels_ = targetChannels;
  // Without usable input the result is an empty clip, not null, with its rate and channels already
  // set.
  if (rate <= 0 || mono.empty()) return clip;
  auto frames = static_cast<std::size_t>(static_cast<double>(mono.size()) * targetRate / rate);
  clip->samples_.resize(frames * static_cast<std::size_t>(targetChannels));
  for (std::size_t f = 0; f < frames; ++f) {
    // Linear interpolation between source samples.
    double pos = static_cast<double>(f) * rate / targetRate;
    auto i = static_cast<std::size_t>(pos);
    double k = pos - static_cast<double>(i);
    // From 22050 to 44100 Hz, 100 samples become 200 frames; frame 199 falls at 99.5, where i + 1
    // is past the end, so the last sample is used for both.
    float a = mono[std::min(i, mono.size() - 1)];
    float b = mono[std::min(i + 1, mono.size() - 1)];
    float v = std::clamp(static_cast<float>(a + (b - a) * k), -1.0f, 1.0f);
    auto s = static_cast<std::int16_t>(v * 32767);
    for (int c = 0; c < targetChannels; ++c)
      clip->samples_[f * targetChannels + c] = s;
  }
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromWav(std::string name, std::span<const std::uint8_t> bytes,
                                              std::string* error, int targetRate, int targetChannels) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_AudioSpec wavFormat{};
  Uint8* buf = nullptr;
  Uint32 len = 0;
  // The 1 makes SDL close `rw` itself, also when loading fails.
  if (!rw || !SDL_LoadWAV_RW(rw, 1, &wavFormat, &buf, &len)) {
    if (error) *error = std::string("not a WAV sound: ") + SDL_GetError();
    return nullptr;
  }
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, wavFormat.format, wavFormat.channels, wavFormat.freq, AUDIO_S16SYS,
                        static_cast<Uint8>(targetChannels), targetRate) < 0) {
    SDL_FreeWAV(buf);
    if (error) *error = std::string("unsupported WAV format: ") + SDL_GetError();
    return nullptr;
  }
  // SDL converts in place, so the buffer needs room for len_mult times the input.
  std::vector<Uint8> work(static_cast<std::size_t>(len) *
                          static_cast<std::size_t>(std::max(1, cvt.len_mult)));
  std::memcpy(work.data(), buf, len);
  SDL_FreeWAV(buf);
  cvt.buf = work.data();
  cvt.len = static_cast<int>(len);
  if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
    if (error) *error = std::string("cannot convert WAV: ") + SDL_GetError();
    return nullptr;
  }
  // SDL_ConvertAudio() fills in len_cvt, so without a conversion the input length counts.
  int outLen = cvt.needed ? cvt.len_cvt : static_cast<int>(len);
  auto clip = std::make_shared<AudioClip>();
  clip->name_ = std::move(name);
  clip->rate_ = targetRate;
  clip->channels_ = targetChannels;
  clip->samples_.resize(static_cast<std::size_t>(outLen) / 2);
  std::memcpy(clip->samples_.data(), work.data(), clip->samples_.size() * 2);
  return clip;
}

}  // namespace engine
