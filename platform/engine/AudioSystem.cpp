/*
 * Opens the mixer once and lends out its 32 channels through a table of used flags. `open_` is set
 * only after every step of the constructor has succeeded, and each failure undoes the steps before
 * it. Without a device the table stays empty, so TakeChannel() returns -1.
 */
#include "platform/engine/AudioSystem.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include "platform/engine/Log.h"

namespace engine {

AudioSystem::AudioSystem(bool tryOpen) {
  if (!tryOpen) {
    Log::Info("audio is off for this run");
    return;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warning("no audio device, sound is off: {}", SDL_GetError());
    return;
  }
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    Log::Warning("cannot open the audio device, sound is off: {}", Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  // The device may open with other settings than requested; players convert rate and channels, but
  // deliver 16-bit samples only.
  Uint16 format = 0;
  Mix_QuerySpec(&frequency_, &format, &channels_);
  if (format != AUDIO_S16SYS) {
    Log::Warning("audio device format is not 16-bit, sound is off");
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  Mix_AllocateChannels(32);
  used_.assign(32, false);
  open_ = true;
}

AudioSystem::~AudioSystem() {
  if (open_) {
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

int AudioSystem::TakeChannel() {
  for (std::size_t i = 0; i < used_.size(); ++i) {
    if (!used_[i]) {
      used_[i] = true;
      return static_cast<int>(i);
    }
  }
  return -1;
}

// Halted before it is marked free, so the next owner gets a silent channel.
void AudioSystem::ReleaseChannel(int channel) {
  if (channel < 0 || channel >= static_cast<int>(used_.size())) return;
  Mix_HaltChannel(channel);
  used_[static_cast<std::size_t>(channel)] = false;
}

}  // namespace engine
