/*
 * Turns a sound type into playback on one of two borrowed players. Play looks up the type's
 * settings in the list given to Initialize, takes the clip from SoundBank, then branches on
 * whether the entry is music. The switches are read from a replaceable store at each call, so a
 * changed setting affects the next sound.
 */
#include "client/services/audio/AudioService.h"

#include "client/services/audio/AudioPreferences.h"
#include "client/services/audio/SoundBank.h"
#include "client/services/audio/Sounds.h"
#include "client/services/preferences/MemoryPreferenceStore.h"
#include "platform/engine/AudioClip.h"
#include "platform/engine/AudioSource.h"

namespace {
PreferenceStore*& Store() {
  static MemoryPreferenceStore fallback;
  static PreferenceStore* store = &fallback;
  return store;
}
}  // namespace

AudioService& AudioService::Singleton() {
  static AudioService service;
  return service;
}

// Null selects an in-memory store, so Store() can be dereferenced without a check. The service
// does not own the store: it must outlive its use here.
void AudioService::SetPreferenceStore(PreferenceStore* store) {
  static MemoryPreferenceStore fallback;
  Store() = store != nullptr ? store : &fallback;
}

bool AudioService::IsSoundEffectOn() {
  return AudioPreferences::IsSoundEffectOn(*Store());
}
bool AudioService::IsMusicOn() {
  return AudioPreferences::IsMusicOn(*Store());
}

void AudioService::Initialize(const Sounds* sounds, engine::AudioSource* musicAudioSource,
                              engine::AudioSource* soundEffectAudioSource) {
  sounds_ = sounds;
  music_ = musicAudioSource;
  effects_ = soundEffectAudioSource;
  if (music_ != nullptr) music_->volume = IsMusicOn() ? 0.5f : 0.0f;
}

void AudioService::Release(const engine::AudioSource* musicAudioSource,
                           const engine::AudioSource* soundEffectAudioSource) {
  // Compared one by one, so a late release by an old scene leaves players already handed over by
  // the next one alone.
  if (music_ == musicAudioSource) music_ = nullptr;
  if (effects_ == soundEffectAudioSource) effects_ = nullptr;
}

void AudioService::Play(SoundType soundType, float lastSeconds) {
  const Sound* sound = sounds_ != nullptr ? sounds_->Find(soundType) : nullptr;
  if (sound == nullptr) return;
  std::shared_ptr<engine::AudioClip> clip = SoundBank::Clip(soundType);
  if (!sound->isMusic) {
    if (!IsSoundEffectOn() || effects_ == nullptr) return;
    float start = lastSeconds;
    // With a 10 s clip and lastSeconds 3, start is 10 - 3 - 2 = 5 s; a 4 s clip gives -1, which
    // the next line raises to 0.
    if (lastSeconds > 0 && clip) start = clip->Length() - lastSeconds - 2;
    effects_->time = start < 0 ? 0 : start;
    effects_->volume = sound->volume;
    effects_->pitch = sound->pitch;
    effects_->clip = clip;
    effects_->Play();
    return;
  }
  if (music_ == nullptr) return;
  if (music_->IsPlaying()) music_->Stop();
  music_->clip = clip;
  // Music that is off still plays, silently, so that switching it on needs no restart.
  music_->volume = IsMusicOn() ? sound->volume : 0.0f;
  music_->pitch = sound->pitch;
  music_->loop = true;
  music_->Play();
}
