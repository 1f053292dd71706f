#include "client/services/audio/Sounds.h"

Sounds Sounds::Default() {
  // The clips are all normalised to the same peak; these volumes set the balance between them. The
  // ticks and alerts repeat every second during a turn, so they sit below the one-shot effects.
  Sounds sounds;
  sounds.list = {
      {SoundType::TeenPattiBg, 0.6f, 1, true},     {SoundType::ButtonClick, 0.8f, 1, false},
      {SoundType::ChipsPot, 0.9f, 1, false},       {SoundType::CardDistribution, 0.8f, 1, false},
      {SoundType::GameWin, 1.0f, 1, false},        {SoundType::OpponentWin, 0.7f, 1, false},
      {SoundType::PlayerTurn, 0.9f, 1, false},     {SoundType::TimerAlert, 0.6f, 1, false},
      {SoundType::PlayerPack, 0.8f, 1, false},     {SoundType::CardSeen, 0.8f, 1, false},
      {SoundType::Countdown, 0.7f, 1, false},      {SoundType::ClockTick, 0.6f, 1, false},
      {SoundType::BackgroundMusic, 0.6f, 1, true}, {SoundType::JackpotWin, 1.0f, 1, false},
      {SoundType::GameLose, 0.8f, 1, false},       {SoundType::WheelSound, 0.8f, 1, false},
  };
  return sounds;
}

const Sound* Sounds::Find(SoundType type) const {
  for (const auto& sound : list) {
    if (sound.soundType == type) return &sound;
  }
  return nullptr;
}
