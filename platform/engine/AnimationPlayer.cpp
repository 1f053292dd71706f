/*
 * Stores named clips and plays one at a time on the owning object. Play selects a state and shows
 * its pose at once; Update then advances the time and Apply writes each track's sampled value to
 * the transform, canvas group or image. Awake has to run before offset tracks play, because it
 * records the position they are added to.
 */
#include "platform/engine/AnimationPlayer.h"

#include <algorithm>

#include "platform/engine/CanvasGroup.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Image.h"
#include "platform/engine/Object.h"

namespace engine {
namespace {
// CurrentState returns a reference, so the empty name needs storage that outlives the call.
const std::string kNoState;

// Holds the first value before the first key and the last value after the last key, and is linear
// between: keys (0, 1) and (0.5, 2) at t = 0.25 give k = 0.5 and the value 1.5. Two keys at one
// time make a step, with the earlier value still used at that exact time.
float Sample(const std::vector<AnimationClip::Key>& keys, float t) {
  if (keys.empty()) return 0;
  if (t <= keys.front().time) return keys.front().value;
  for (std::size_t i = 1; i < keys.size(); ++i) {
    if (t <= keys[i].time) {
      const auto& a = keys[i - 1];
      const auto& b = keys[i];
      float span = b.time - a.time;
      float k = span > 0 ? (t - a.time) / span : 1;
      return a.value + (b.value - a.value) * k;
    }
  }
  return keys.back().value;
}
}  // namespace

std::int32_t AnimationPlayer::Hash(std::string_view name) {
  std::uint32_t h = 2166136261u;  // FNV-1a
  for (char c : name) {
    // Without the cast, a negative char would be sign-extended and change the upper bits of the
    // hash too.
    h ^= static_cast<unsigned char>(c);
    h *= 16777619u;
  }
  return static_cast<std::int32_t>(h);
}

void AnimationPlayer::Awake() {
  basePosition_ = GetObject().transform.position;
}

void AnimationPlayer::AddState(std::string name, AnimationClip clip) {
  std::int32_t h = Hash(name);
  for (auto& s : states_) {
    if (s.name == name) {
      // Replacing the clip in place keeps the state's position, so current_ stays valid.
      s.clip = std::move(clip);
      return;
    }
  }
  states_.push_back({std::move(name), h, std::move(clip)});
}

bool AnimationPlayer::HasState(std::string_view name) const {
  return std::any_of(states_.begin(), states_.end(), [&](const State& s) { return s.name == name; });
}

bool AnimationPlayer::Play(std::string_view name, float normalizedTime) {
  return Play(Hash(name), normalizedTime);
}

bool AnimationPlayer::Play(std::int32_t hash, float normalizedTime) {
  for (std::size_t i = 0; i < states_.size(); ++i) {
    if (states_[i].hash == hash) {
      current_ = static_cast<int>(i);
      // From normalized to clip time: 0.25 of a clip of length 2 starts at 0.5. An unknown hash
      // never gets here and leaves the current state running.
      time_ = std::clamp(normalizedTime, 0.0f, 1.0f) * states_[i].clip.length;
      playing_ = true;
      Apply();
      return true;
    }
  }
  return false;
}

const std::string& AnimationPlayer::CurrentState() const {
  return current_ >= 0 ? states_[static_cast<std::size_t>(current_)].name : kNoState;
}

float AnimationPlayer::NormalizedTime() const {
  if (current_ < 0) return 0;
  float len = states_[static_cast<std::size_t>(current_)].clip.length;
  // A clip without length counts as finished.
  return len > 0 ? time_ / len : 1;
}

void AnimationPlayer::Update() {
  if (!playing_ || current_ < 0 || speed == 0) return;
  const AnimationClip& clip = states_[static_cast<std::size_t>(current_)].clip;
  time_ += GetEngine().Time().deltaTime * speed;
  // Wrapping keeps the overshoot: 2.3 in a clip of length 1 becomes 0.3. The length check keeps a
  // zero-length loop out of the while, which would never end.
  if (clip.loop && clip.length > 0) {
    while (time_ > clip.length)
      time_ -= clip.length;
  } else if (time_ >= clip.length) {
    // Stopping exactly at the end lets the Apply below show the final pose; current_ stays set, so
    // CurrentState still names the finished state.
    time_ = clip.length;
    playing_ = false;
  }
  Apply();
}

void AnimationPlayer::Apply() {
  if (current_ < 0) return;
  Object& o = GetObject();
  // Tracks apply in order, so a later one wins: Scale 2 followed by ScaleX 0.5 leaves (0.5, 2).
  for (const auto& track : states_[static_cast<std::size_t>(current_)].clip.tracks) {
    float v = Sample(track.keys, time_);
    switch (track.property) {
      case AnimationClip::Property::Scale:
        o.transform.scale = {v, v};
        break;
      case AnimationClip::Property::ScaleX:
        o.transform.scale.x = v;
        break;
      case AnimationClip::Property::ScaleY:
        o.transform.scale.y = v;
        break;
      case AnimationClip::Property::Alpha:
        // The canvas group takes precedence over the image; with neither, the track has no effect.
        if (auto* g = o.Group()) {
          g->alpha = std::clamp(v, 0.0f, 1.0f);
        } else if (auto* img = o.GetComponent<Image>()) {
          img->color.a = static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255);
        }
        break;
      case AnimationClip::Property::OffsetX:
        // Added to the recorded position, not the current one, or the offset would pile up with
        // each update.
        o.transform.position.x = basePosition_.x + v;
        break;
      case AnimationClip::Property::OffsetY:
        o.transform.position.y = basePosition_.y + v;
        break;
    }
  }
}

// Copies the speed and states but not the playback: the clone has no current state and takes its
// base position in its own Awake.
std::unique_ptr<Component> AnimationPlayer::Clone() const {
  auto c = std::make_unique<AnimationPlayer>();
  c->CopyBaseFrom(*this);
  c->speed = speed;
  c->states_ = states_;
  return c;
}

}  // namespace engine
