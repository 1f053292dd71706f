/*
 * Copies a group's opacity and input blocking, after the shared widget settings, for Instantiate.
 */
#include "platform/engine/CanvasGroup.h"

namespace engine {

std::unique_ptr<Component> CanvasGroup::Clone() const {
  auto c = std::make_unique<CanvasGroup>();
  c->CopyWidgetFrom(*this);
  c->alpha = alpha;
  c->blocksInput = blocksInput;
  return c;
}

}  // namespace engine
