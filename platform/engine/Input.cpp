/*
 * Queues input events and turns them into widget callbacks. The Inject methods only append to the
 * queue; Route later replays it in order through Dispatch, which keeps the press, drag and focus
 * state between events. That state holds plain widget pointers, so Forget has to run before an
 * object with such a widget is destroyed.
 */
#include "platform/engine/Input.h"

#include <cmath>
#include <cstring>

#include <SDL2/SDL.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Widget.h"

namespace engine {
namespace {
// The nearest widget at or above `w` for which `pred` holds.
template <class P>
Widget* Bubble(Widget* w, P pred) {
  if (!w) return nullptr;
  for (Object* o = &w->GetObject(); o; o = o->Parent()) {
    for (Widget* candidate : o->Widgets()) {
      // Inactive or disabled widgets are passed over and the search goes on upwards.
      if (candidate->IsActiveAndEnabled() && pred(candidate)) return candidate;
    }
  }
  return nullptr;
}
// An object counts as within itself.
bool IsWithin(const Widget* inner, const Widget* outer) {
  for (const Object* o = &inner->GetObject(); o; o = o->Parent()) {
    if (o == &outer->GetObject()) return true;
  }
  return false;
}
}  // namespace

Input::Input() {
  events_.reserve(64);
}

void Input::Push(const Event& e) {
  if (events_.size() < 256) events_.push_back(e);  // a flood of events is dropped rather than grown
}

void Input::InjectPress(Vec2 p) {
  Push({Kind::Press, p});
}
void Input::InjectMove(Vec2 p) {
  Push({Kind::Move, p});
}
void Input::InjectRelease(Vec2 p) {
  Push({Kind::Release, p});
}
void Input::InjectTap(Vec2 p) {
  InjectPress(p);
  InjectRelease(p);
}
void Input::InjectWheel(Vec2 p, float dy) {
  Push({Kind::Wheel, p, dy});
}
bool Input::KeyPressed(SDL_Keycode key) const {
  for (SDL_Keycode k : keysPressed_)
    if (k == key) return true;
  return false;
}

void Input::InjectKey(SDL_Keycode key) {
  Event e{Kind::Key, pointer_};
  e.key = key;
  Push(e);
}
void Input::InjectText(std::string_view utf8) {
  // Split on character boundaries into pieces that fit one event, as SDL delivers long input.
  while (!utf8.empty()) {
    std::size_t n = std::min<std::size_t>(utf8.size(), 31);
    // Bytes of the form 10xxxxxx continue a character, so the cut moves back to where one starts:
    // eleven 3-byte letters (33 bytes) split into 30 and 3.
    while (n < utf8.size() && n > 0 && (static_cast<unsigned char>(utf8[n]) & 0xC0) == 0x80)
      --n;
    // A run of nothing but continuation bytes would leave n at 0 and the loop would never advance,
    // so it is cut at the limit instead.
    if (n == 0) n = std::min<std::size_t>(utf8.size(), 31);
    Event e{Kind::Text, pointer_};
    std::memcpy(e.text.data(), utf8.data(), n);
    e.text[n] = '\0';
    Push(e);
    utf8.remove_prefix(n);
  }
}

void Input::SetFocus(Widget* widget) {
  if (focused_ == widget) return;
  Widget* old = focused_;
  // Set before the callbacks, so Focused() already gives the new widget inside OnFocus.
  focused_ = widget;
  if (old) old->OnFocus(false);
  if (widget) {
    widget->OnFocus(true);
    // Without SDL's video subsystem there is no text input to start, but focus itself still works.
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StartTextInput();
  } else if (SDL_WasInit(SDL_INIT_VIDEO)) {
    SDL_StopTextInput();
  }
}

// Clears the pointers without calling OnFocus or OnPointerUp, and matches only widgets on this
// very object, not on its children.
void Input::Forget(const Object& object) {
  auto under = [&](Widget* w) { return w && &w->GetObject() == &object; };
  if (under(pressed_)) pressed_ = nullptr;
  if (under(dragger_)) dragger_ = nullptr;
  if (under(focused_)) focused_ = nullptr;
}

void Input::Dispatch(Engine& engine, const Event& e) {
  {
    switch (e.kind) {
      case Kind::Press: {
        pointer_ = pressAt_ = e.p;
        held_ = true;
        dragging_ = false;
        dragger_ = nullptr;
        Widget* hit = engine.HitTest(e.p);
        pressed_ = Bubble(hit, [](Widget* w) { return w->HandlesPointer(); });
        Widget* focusTarget = Bubble(hit, [](Widget* w) { return w->AcceptsText(); });
        // The nearest text widget decides: if it is not interactable, focus is cleared rather than
        // passed to one further up.
        SetFocus(focusTarget && focusTarget->Interactable() ? focusTarget : nullptr);
        if (pressed_ && pressed_->Interactable()) pressed_->OnPointerDown(e.p);
        break;
      }
      case Kind::Move: {
        Vec2 delta = e.p - pointer_;
        pointer_ = e.p;
        if (!held_) break;
        if (!dragging_) {
          float dx = e.p.x - pressAt_.x, dy = e.p.y - pressAt_.y;
          // Distance is measured from the press point, not the last move, so slow movement adds up
          // to a drag as well.
          if (std::sqrt(dx * dx + dy * dy) < kDragThreshold) break;
          dragging_ = true;
          // The search starts at the pressed handler, or at what lies under the press point if
          // nothing handled the press.
          dragger_ = Bubble(pressed_ ? pressed_ : engine.HitTest(pressAt_),
                            [](Widget* w) { return w->HandlesDrag(); });
          if (dragger_ && !dragger_->Interactable()) dragger_ = nullptr;
          if (dragger_ && dragger_ != pressed_) {
            // This widget has not seen the press, so it gets it now, along with the whole
            // distance: press at 100, move to 105, then 110 gives a delta of 10, not 5.
            dragger_->OnPointerDown(pressAt_);
            delta = e.p - pressAt_;
          }
        }
        if (dragger_) dragger_->OnDrag(e.p, delta);
        break;
      }
      case Kind::Release: {
        pointer_ = e.p;
        held_ = false;
        // A widget that took the drag gets no click. If no drag handler was found, the pressed
        // widget can still be clicked after a long move.
        if (dragger_) {
          dragger_->OnPointerUp(e.p);
        } else if (pressed_ && pressed_->Interactable()) {
          pressed_->OnPointerUp(e.p);
          Widget* hit = engine.HitTest(e.p);
          Widget* now = Bubble(hit, [](Widget* w) { return w->HandlesPointer(); });
          // Releasing over a handler nested inside the pressed one also counts as a click.
          if (now == pressed_ || (now && IsWithin(now, pressed_))) pressed_->OnClick();
        }
        pressed_ = nullptr;
        dragger_ = nullptr;
        dragging_ = false;
        break;
      }
      case Kind::Wheel: {
        Widget* w = Bubble(engine.HitTest(e.p), [](Widget* x) { return x->HandlesWheel(); });
        if (w && w->Interactable()) w->OnWheel(e.value);
        break;
      }
      case Kind::Text:
        if (focused_ && focused_->Interactable()) focused_->OnTextInput(e.text.data());
        break;
      case Kind::Key:
        // Back is noted even while a text field has focus, and the field does not receive the key.
        if (e.key == SDLK_ESCAPE || e.key == SDLK_AC_BACK) {
          backPressed_ = true;
        } else if (focused_ && focused_->Interactable()) {
          focused_->OnKey(e.key);
        } else {
          keysPressed_.push_back(e.key);
        }
        break;
    }
  }
}

void Input::Route(Engine& engine) {
  for (const Event& e : events_) {
    // A listener that throws (a control's click handler, say) loses its own event, not the others.
    try {
      Dispatch(engine, e);
    } catch (const std::exception& ex) {
      Log::Error("input handling failed: {}", ex.what());
    } catch (...) {
      Log::Error("input handling failed with an unknown error");
    }
  }
  events_.clear();
}

}  // namespace engine
