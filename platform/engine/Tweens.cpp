/*
 * Runs timed changes of position, scale, opacity, fill or a caller's own value. The starting
 * methods fill an Entry and pass it to Add, which returns a Tween that finds the entry again by
 * id. Tick advances the time, Begin reads the start value, Apply writes the eased one and Finish
 * ends the entry and calls its completion callback. Ended entries are marked dead first and erased
 * by Sweep only when no tick or completion callback is running, since the loops rely on stable
 * indexes.
 */
#include "platform/engine/Tweens.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/CanvasGroup.h"
#include "platform/engine/Image.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"

namespace engine {

float Evaluate(Ease ease, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return t * (2 - t);
    case Ease::InOutQuad:
      // Both halves give 0.5 at the midpoint, so the curve has no jump.
      return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
    case Ease::OutCubic: {
      float u = t - 1;
      return u * u * u + 1;
    }
    case Ease::OutBack: {
      const float c1 = 1.70158f, c3 = c1 + 1;
      float u = t - 1;
      // Overshoots before settling: t = 0.5 gives about 1.09, and t = 1 gives exactly 1.
      return 1 + c3 * u * u * u + c1 * u * u;
    }
  }
  return t;
}

Tween& Tween::SetDelay(float seconds) {
  if (owner_) {
    // Once started, progress is measured from the end of the delay, so a later change would make
    // the value jump.
    if (auto* e = owner_->FindEntry(id_); e && !e->started) e->delay = std::max(0.0f, seconds);
  }
  return *this;
}
Tween& Tween::SetEase(Ease ease) {
  if (owner_) {
    if (auto* e = owner_->FindEntry(id_)) e->ease = ease;
  }
  return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
  if (owner_) {
    if (auto* e = owner_->FindEntry(id_)) e->onComplete = std::move(fn);
  }
  return *this;
}
// Jumps to the end value and runs the completion callback at once, even during the delay. On an
// ended tween it does nothing.
void Tween::Complete() {
  if (!owner_) return;
  if (auto* e = owner_->FindEntry(id_)) {
    owner_->Finish(*e);
    owner_->Sweep();
  }
}
// Leaves the target where it is and drops the completion callback.
void Tween::Kill() {
  if (!owner_) return;
  if (auto* e = owner_->FindEntry(id_)) {
    e->dead = true;
    owner_->Sweep();
  }
}
bool Tween::IsActive() const {
  return owner_ && owner_->FindEntry(id_) != nullptr;
}

// Dead entries are hidden even before they are swept. The pointer holds only until entries_ grows
// or is swept.
Tweens::Entry* Tweens::FindEntry(std::uint64_t id) {
  for (auto& e : entries_) {
    if (e.id == id && !e.dead) return &e;
  }
  return nullptr;
}

Tween Tweens::Add(Entry e) {
  // A new move, scale, fade or fill replaces the running one of the same kind on the same target, so
  // a hide started during a show takes over from where the show got to instead of fighting it.
  if (e.kind != Kind::Value) {
    for (auto& other : entries_) {
      if (!other.dead && other.kind == e.kind && other.target == e.target && other.group == e.group &&
          other.image == e.image)
        other.dead = true;
    }
    Sweep();
  }
  e.id = ++lastId_;
  e.duration = std::max(0.0f, e.duration);
  entries_.push_back(std::move(e));
  return Tween(this, lastId_);
}

Tween Tweens::Move(Object& target, Vec2 worldPosition, float duration) {
  Entry e;
  e.kind = Kind::Move;
  e.target = &target;
  e.to = worldPosition;
  e.duration = duration;
  return Add(std::move(e));
}
Tween Tweens::Scale(Object& target, Vec2 scale, float duration) {
  Entry e;
  e.kind = Kind::Scale;
  e.target = &target;
  e.to = scale;
  e.duration = duration;
  return Add(std::move(e));
}
Tween Tweens::Fade(CanvasGroup& group, float alpha, float duration) {
  Entry e;
  e.kind = Kind::FadeGroup;
  // The owning object is stored as well, so completing or killing by object reaches this fade.
  e.target = &group.GetObject();
  e.group = &group;
  e.to = {alpha, 0};
  e.duration = duration;
  return Add(std::move(e));
}
Tween Tweens::Fade(Image& image, float alpha, float duration) {
  Entry e;
  e.kind = Kind::FadeImage;
  e.target = &image.GetObject();
  e.image = &image;
  e.to = {alpha, 0};
  e.duration = duration;
  return Add(std::move(e));
}
Tween Tweens::Fill(Image& image, float amount, float duration) {
  Entry e;
  e.kind = Kind::Fill;
  e.target = &image.GetObject();
  e.image = &image;
  e.to = {amount, 0};
  e.duration = duration;
  return Add(std::move(e));
}
Tween Tweens::Value(float from, float to, float duration, std::function<void(float)> set, Object* owner) {
  Entry e;
  e.kind = Kind::Value;
  // May be null; CompleteAll and KillAll then cannot reach this tween.
  e.target = owner;
  e.set = std::move(set);
  e.from = {from, 0};
  e.to = {to, 0};
  e.duration = duration;
  e.started = false;
  return Add(std::move(e));
}

// Runs when the delay is over, not at creation, so the tween starts from wherever the target is by
// then. Value tweens already have their start.
void Tweens::Begin(Entry& e) {
  e.started = true;
  switch (e.kind) {
    case Kind::Move:
      e.from = e.target->WorldPosition();
      break;
    case Kind::Scale:
      e.from = e.target->transform.scale;
      break;
    case Kind::FadeGroup:
      e.from = {e.group->alpha, 0};
      break;
    case Kind::FadeImage:
      e.from = {e.image->color.a / 255.0f, 0};
      break;
    case Kind::Fill:
      e.from = {e.image->fillAmount, 0};
      break;
    case Kind::Value:
      break;
  }
}

void Tweens::Apply(Entry& e, float t) {
  float k = Evaluate(e.ease, t);
  Vec2 v{e.from.x + (e.to.x - e.from.x) * k, e.from.y + (e.to.y - e.from.y) * k};
  switch (e.kind) {
    case Kind::Move:
      e.target->SetWorldPosition(v);
      break;
    case Kind::Scale:
      e.target->transform.scale = v;
      break;
    case Kind::FadeGroup:
      // OutBack can carry the value beyond 1.
      e.group->alpha = std::clamp(v.x, 0.0f, 1.0f);
      break;
    case Kind::FadeImage:
      // Clamped before the cast because an overshoot would not fit a byte; adding 0.5 rounds, so
      // 0.5 becomes 128.
      e.image->color.a = static_cast<std::uint8_t>(std::clamp(v.x, 0.0f, 1.0f) * 255 + 0.5f);
      break;
    case Kind::Fill:
      e.image->fillAmount = std::clamp(v.x, 0.0f, 1.0f);
      break;
    case Kind::Value:
      if (e.set) e.set(v.x);
      break;
  }
}

void Tweens::Finish(Entry& e) {
  if (e.dead) return;
  if (!e.started) Begin(e);
  Apply(e, 1);
  // Set before the callback, so a callback that completes the same target does not finish this
  // entry twice.
  e.dead = true;
  auto done = std::move(e.onComplete);  // `e` may move when the callback starts new tweens
  if (done) {
    // Holds off Sweep while the callback runs, which keeps the indexes of the calling loops valid.
    ++ticking_;
    try {
      done();
    } catch (const std::exception& ex) {
      Log::Error("a tween's completion callback failed: {}", ex.what());
    } catch (...) {
      Log::Error("a tween's completion callback failed with an unknown error");
    }
    --ticking_;
  }
}

void Tweens::Tick(float dt) {
  ++ticking_;
  // Tweens added by callbacks during this pass wait for the next tick. Entries are reached by
  // index because adding can move the vector's storage.
  std::size_t count = entries_.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (entries_[i].dead) continue;
    Entry& e = entries_[i];
    e.elapsed += dt;
    if (e.elapsed < e.delay) continue;
    if (!e.started) Begin(e);
    // With a delay of 0.5 and a duration of 2, an elapsed time of 1 gives 0.25. A zero duration
    // finishes at once instead of dividing by zero.
    float t = e.duration <= 0 ? 1 : (e.elapsed - e.delay) / e.duration;
    if (t >= 1) {
      Finish(entries_[i]);
    } else {
      try {
        Apply(e, t);
      } catch (const std::exception& ex) {
        Log::Error("a tween failed and was stopped: {}", ex.what());
        e.dead = true;
      }
    }
  }
  // Must come before Sweep, which does nothing while the counter is above zero.
  --ticking_;
  Sweep();
}

int Tweens::CompleteAll(const Object& target) {
  int n = 0;
  // The size is read again each round, so tweens that a completion callback starts on the same
  // target are finished too.
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (!entries_[i].dead && entries_[i].target == &target) {
      Finish(entries_[i]);
      ++n;
    }
  }
  Sweep();
  return n;
}

int Tweens::KillAll(const Object& target) {
  int n = 0;
  for (auto& e : entries_) {
    if (!e.dead && e.target == &target) {
      e.dead = true;
      ++n;
    }
  }
  Sweep();
  return n;
}

// Only compares the pointer and never reads the object behind it.
void Tweens::KillTarget(const Object* target) {
  for (auto& e : entries_) {
    if (e.target == target) e.dead = true;
  }
  Sweep();
}

void Tweens::Sweep() {
  if (ticking_ > 0) return;
  std::erase_if(entries_, [](const Entry& e) { return e.dead; });
}

void Tweens::Clear() {
  // Marks instead of emptying the vector, so a callback can call this in the middle of a tick.
  for (auto& e : entries_)
    e.dead = true;
  Sweep();
}

// Leaves out dead entries still waiting for Sweep.
std::size_t Tweens::Count() const {
  return static_cast<std::size_t>(
      std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.dead; }));
}

}  // namespace engine
