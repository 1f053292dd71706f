#pragma once

#include "platform/engine/Component.h"

namespace engine {

// Stacks the active children of its object from the top, each keeping its own height (or taking its
// text's height when it carries a Label with fitHeight) and stretched to the width minus the padding. With
// `fitContent` the object's height becomes the stack's height. Runs in the late update step; Rebuild() runs
// it now (a forced layout pass).
class VerticalLayout : public Component {
 public:
  void Rebuild();

  std::unique_ptr<Component> Clone() const override;

  float spacing = 8;
  float paddingTop = 0, paddingBottom = 0, paddingLeft = 0, paddingRight = 0;
  bool fitContent = true;
  bool controlWidth = true;

 protected:
  void LateUpdate() override { Rebuild(); }
};

}  // namespace engine
