#pragma once
#include "client/services/audio/SoundType.h"

namespace engine {
class AudioSource;
}
class PreferenceStore;
struct Sounds;

// Plays the game's sounds by SoundType through the current scene's two players: the music player
// (looping) and the effect player (one effect at a time: a new one replaces the one playing).
class AudioService {
 public:
  static AudioService& Singleton();

  // Each scene controller hands over its sound list and players when its scene starts.
  void Initialize(const Sounds* sounds, engine::AudioSource* musicAudioSource,
                  engine::AudioSource* soundEffectAudioSource);
  // The scene that handed these players over is going: the service stops using them until the next
  // scene's Initialize, so that a sound played in between reaches no destroyed player.
  void Release(const engine::AudioSource* musicAudioSource,
               const engine::AudioSource* soundEffectAudioSource);
  // lastSeconds > 0 starts an effect that many seconds (plus two) before its end; every caller passes 0.
  void Play(SoundType soundType, float lastSeconds = 0);

  static bool IsSoundEffectOn();
  static bool IsMusicOn();
  // Where the switches are read; set at start to the engine's preference file.
  static void SetPreferenceStore(PreferenceStore* store);

 private:
  const Sounds* sounds_ = nullptr;
  engine::AudioSource* music_ = nullptr;
  engine::AudioSource* effects_ = nullptr;
};
