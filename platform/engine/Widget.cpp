/*
 * Works out Interactable() by walking from the widget's own object up through its parents; one
 * enabled group that is switched off refuses input, while disabled groups are ignored.
 */
#include "platform/engine/Widget.h"

#include "platform/engine/CanvasGroup.h"
#include "platform/engine/Object.h"

namespace engine {

bool Widget::Interactable() const {
  if (!interactable || !IsActiveAndEnabled()) return false;
  for (const Object* o = &GetObject(); o; o = o->Parent()) {
    if (const CanvasGroup* g = o->Group(); g && g->Enabled() && !g->interactable) return false;
  }
  return true;
}

}  // namespace engine
