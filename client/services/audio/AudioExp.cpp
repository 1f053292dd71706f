/*
 * Caches the object's audio source on waking; Play retries a failed lookup and does nothing
 * without a source.
 */
#include "client/services/audio/AudioExp.h"

#include "platform/engine/AudioSource.h"
#include "platform/engine/Object.h"

void AudioExp::Awake() {
  source_ = GetObject().GetComponent<engine::AudioSource>();
}

void AudioExp::Play() {
  if (source_ == nullptr) source_ = GetObject().GetComponent<engine::AudioSource>();
  if (source_ == nullptr) return;
  source_->time = time;
  source_->Play();
}
