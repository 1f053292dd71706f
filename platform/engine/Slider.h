#pragma once

#include <memory>
#include <string>

#include "platform/engine/Color.h"
#include "platform/engine/Event.h"
#include "platform/engine/Widget.h"

namespace engine {

// A horizontal slider drawn as a track, a fill and a round handle. With `wholeNumbers` the value snaps
// to integers. The value is always kept within [minValue, maxValue]; onValueChanged is raised on change.
class Slider : public Widget {
 public:
  const char* Kind() const override { return "Slider"; }
  bool CatchesPointer() const override { return true; }
  bool HandlesPointer() const override { return true; }
  bool HandlesDrag() const override { return true; }
  void OnPointerDown(Vec2 p) override;
  void OnDrag(Vec2 p, Vec2 delta) override;
  void Draw(DrawContext& ctx) override;
  std::string_view Text() const override;

  float Value() const { return value_; }
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  void SetRange(float minValue, float maxValue);  // keeps the value inside, raising the event if it moves
  float MinValue() const { return min_; }
  float MaxValue() const { return max_; }

  std::unique_ptr<Component> Clone() const override;

  bool wholeNumbers = false;
  Event<float> onValueChanged;
  Color trackColor = Color::Rgb(0x303030);
  Color fillColor = Color::Rgb(0xf0b000);
  Color handleColor = kWhite;

 private:
  float Clamp(float v) const;
  void SetFromPointer(Vec2 p);
  float min_ = 0, max_ = 1, value_ = 0;
  Rect lastRect_;
  mutable std::string text_;
  std::shared_ptr<Texture> knob_;
};

}  // namespace engine
