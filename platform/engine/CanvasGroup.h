#pragma once

#include "platform/engine/Widget.h"

namespace engine {

// Opacity and input settings for an object and everything under it.
// `blocksInput` true: the group's rectangle stops taps reaching objects beneath it, and its children can
// be tapped. false: taps pass through the group and all its children as if they were not there.
// `interactable` false: children still catch taps but none reacts.
class CanvasGroup : public Widget {
 public:
  const char* Kind() const override { return "CanvasGroup"; }
  std::unique_ptr<Component> Clone() const override;

  float alpha = 1;
  bool blocksInput = true;
};

}  // namespace engine
