#pragma once

#include <string_view>

#include <SDL2/SDL_keycode.h>

#include "platform/engine/Component.h"
#include "platform/engine/Geometry.h"
#include "platform/engine/Transform.h"

namespace engine {

class Renderer;

// What a widget needs to draw itself this frame.
struct DrawContext {
  Renderer& renderer;
  Rect rect;    // the object's rectangle on the canvas
  Affine map;   // the object's local space to the canvas
  float alpha;  // product of the canvas groups above
};

// A component that is drawn and may take pointer and keyboard input.
class Widget : public Component {
 public:
  Widget* AsWidget() override { return this; }
  virtual const char* Kind() const = 0;
  virtual void Draw(DrawContext& /*ctx*/) {}

  // Catches a tap over its rectangle (stops it reaching what lies beneath).
  virtual bool CatchesPointer() const { return false; }
  // Reacts to taps; taps caught by a child without a handler bubble up to the nearest handler.
  virtual bool HandlesPointer() const { return false; }
  // Takes over a press that turns into a drag (scroll views, paged views, sliders).
  virtual bool HandlesDrag() const { return false; }
  virtual void OnPointerDown(Vec2 /*p*/) {}
  virtual void OnDrag(Vec2 /*p*/, Vec2 /*delta*/) {}
  virtual void OnPointerUp(Vec2 /*p*/) {}
  virtual void OnClick() {}
  virtual void OnWheel(float /*dy*/) {}
  virtual bool HandlesWheel() const { return false; }

  virtual bool AcceptsText() const { return false; }
  virtual void OnFocus(bool /*focused*/) {}
  virtual void OnTextInput(std::string_view /*utf8*/) {}
  virtual void OnKey(SDL_Keycode /*key*/) {}

  // The text shown, for tree dumps and automation checks.
  virtual std::string_view Text() const { return {}; }
  virtual void SetTextFromAutomation(std::string_view /*text*/) {}

  // This widget's own switch combined with every canvas group above it.
  bool Interactable() const;
  bool interactable = true;

 protected:
  void CopyWidgetFrom(const Widget& other) {
    CopyBaseFrom(other);
    interactable = other.interactable;
  }
};

}  // namespace engine
