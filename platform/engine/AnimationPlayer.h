#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Geometry.h"

namespace engine {

// Keyframed changes of an object's look over time.
struct AnimationClip {
  enum class Property : std::uint8_t { Scale, ScaleX, ScaleY, Alpha, OffsetX, OffsetY };
  struct Key {
    float time;
    float value;
  };
  struct Track {
    Property property;
    std::vector<Key> keys;  // in time order
  };
  float length = 1;
  bool loop = false;
  std::vector<Track> tracks;
};

// Plays named animation states on its object ("zoom_normal", "On", "Off", ...). Offsets are relative
// to the object's position when the player woke; Alpha drives the object's canvas group (or image).
class AnimationPlayer : public Component {
 public:
  static std::int32_t Hash(std::string_view name);  // a stable id of a state name

  void AddState(std::string name, AnimationClip clip);
  bool HasState(std::string_view name) const;
  // Plays `name` from `normalizedTime` (0..1 of its length); false when there is no such state.
  bool Play(std::string_view name, float normalizedTime = 0);
  bool Play(std::int32_t hash, float normalizedTime = 0);
  // States have no transition graph here: a trigger starts the state of the same name from its start.
  bool SetTrigger(std::string_view name) { return Play(name, 0); }
  const std::string& CurrentState() const;
  bool IsPlaying() const { return playing_; }
  float NormalizedTime() const;

  std::unique_ptr<Component> Clone() const override;

  float speed = 1;

 protected:
  void Awake() override;
  void Update() override;

 private:
  struct State {
    std::string name;
    std::int32_t hash;
    AnimationClip clip;
  };
  void Apply();
  std::vector<State> states_;
  int current_ = -1;
  float time_ = 0;
  bool playing_ = false;
  Vec2 basePosition_;
};

}  // namespace engine
