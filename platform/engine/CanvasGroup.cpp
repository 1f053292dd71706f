#include "platform/engine/CanvasGroup.h"

namespace engine {

void CanvasGroup::Awake() {}
void CanvasGroup::OnDestroy() {}

}  // namespace engine
