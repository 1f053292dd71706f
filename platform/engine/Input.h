#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include <SDL2/SDL_keycode.h>

#include "platform/engine/Geometry.h"

namespace engine {

class Engine;
class Object;
class Widget;

// Pointer, keyboard and text input of the frame, and its routing to widgets:
// a press goes to the top-most object that catches it (see Engine::HitTest) and bubbles up to the nearest
// widget that handles taps; a release over the same handler is a click; a press that moves further than
// a few pixels turns into a drag for the nearest drag handler (scroll view, paged view, slider).
// Tapping a text input gives it the keyboard focus; tapping anything else takes it away.
class Input {
 public:
  Input();

  bool BackPressed() const { return backPressed_; }
  // A key pressed this frame that no focused text field took (shortcuts of a screen).
  bool KeyPressed(SDL_Keycode key) const;
  Vec2 PointerPosition() const { return pointer_; }
  bool PointerHeld() const { return held_; }
  Widget* Focused() const { return focused_; }
  void SetFocus(Widget* widget);

  // Synthetic input, handled like the platform's in the next frame's routing.
  void InjectPress(Vec2 p);
  void InjectMove(Vec2 p);
  void InjectRelease(Vec2 p);
  void InjectTap(Vec2 p);
  void InjectText(std::string_view utf8);
  void InjectKey(SDL_Keycode key);
  void InjectWheel(Vec2 p, float dy);

  static constexpr float kDragThreshold = 8;

 private:
  friend class Engine;
  enum class Kind : std::uint8_t { Press, Move, Release, Wheel, Text, Key };
  struct Event {
    Kind kind;
    Vec2 p;
    float value = 0;
    SDL_Keycode key = 0;
    std::array<char, 32> text{};
  };
  void Push(const Event& e);
  void BeginFrame() {
    backPressed_ = false;
    keysPressed_.clear();
  }
  void Route(Engine& engine);
  void Dispatch(Engine& engine, const Event& e);
  void Forget(const Object& object);  // the object is going away

  std::vector<Event> events_;
  Vec2 pointer_;
  Vec2 pressAt_;
  bool held_ = false;
  bool dragging_ = false;
  bool backPressed_ = false;
  std::vector<SDL_Keycode> keysPressed_;
  Widget* pressed_ = nullptr;  // handler under the press
  Widget* dragger_ = nullptr;
  Widget* focused_ = nullptr;
};

}  // namespace engine
