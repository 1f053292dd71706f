#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/engine/Geometry.h"

namespace engine {

class CanvasGroup;
class Image;
class Object;
class Tweens;

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, OutCubic, OutBack };
// The easing a tween gets when none is chosen.
inline constexpr Ease kDefaultEase = Ease::OutQuad;
float Evaluate(Ease ease, float t);

// A handle to a running tween. Copies name the same tween; a handle to a finished or killed tween is inert.
class Tween {
 public:
  Tween() = default;
  Tween(Tweens* owner, std::uint64_t id) : owner_(owner), id_(id) {}
  Tween& SetDelay(float seconds);
  Tween& SetEase(Ease ease);
  Tween& OnComplete(std::function<void()> fn);
  // Jumps to the end value and runs the completion callback now.
  void Complete();
  // Stops where it is; the completion callback does not run.
  void Kill();
  bool IsActive() const;
  std::uint64_t Id() const { return id_; }

 private:
  Tweens* owner_ = nullptr;
  std::uint64_t id_ = 0;
};

// Tweens on the animation clock (scaled game time). The start value is taken when the tween starts,
// that is after its delay, so a new fade starts from the current opacity. A new move, scale, fade or
// fill kills the running tween of the same kind on the same target (its completion does not run).
// Tweens of an object stop (without completing) when the object is destroyed.
class Tweens {
 public:
  Tween Move(Object& target, Vec2 worldPosition, float duration);
  Tween Scale(Object& target, Vec2 scale, float duration);
  Tween Fade(CanvasGroup& group, float alpha, float duration);
  Tween Fade(Image& image, float alpha, float duration);
  Tween Fill(Image& image, float amount, float duration);
  // Any float: `set` receives the eased value from `from` to `to`; `owner` ties its life to an object.
  Tween Value(float from, float to, float duration, std::function<void(float)> set, Object* owner = nullptr);

  // Completes or kills every tween on `target`; returns how many there were.
  int CompleteAll(const Object& target);
  int KillAll(const Object& target);

  void Tick(float dt);
  void KillTarget(const Object* target);
  void Clear();
  std::size_t Count() const;

 private:
  friend class Tween;
  enum class Kind { Move, Scale, FadeGroup, FadeImage, Fill, Value };
  struct Entry {
    std::uint64_t id = 0;
    Kind kind = Kind::Value;
    Object* target = nullptr;
    CanvasGroup* group = nullptr;
    Image* image = nullptr;
    std::function<void(float)> set;
    Vec2 from, to;
    float duration = 0, delay = 0, elapsed = 0;
    Ease ease = kDefaultEase;
    std::function<void()> onComplete;
    bool started = false;
    bool dead = false;
  };
  Tween Add(Entry e);
  Entry* FindEntry(std::uint64_t id);
  void Begin(Entry& e);
  void Apply(Entry& e, float t);
  void Finish(Entry& e);
  void Sweep();

  std::vector<Entry> entries_;
  std::uint64_t lastId_ = 0;
  int ticking_ = 0;
};

}  // namespace engine
