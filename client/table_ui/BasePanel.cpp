/*
 * Fades a panel through its canvas group, which Awake finds or adds, and switches its input at
 * once.
 */
#include "client/table_ui/BasePanel.h"

#include "platform/engine/CanvasGroup.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Tweens.h"

void BasePanel::Awake() {
  canvasGroup = GetObject().GetComponent<engine::CanvasGroup>();
  if (canvasGroup == nullptr) canvasGroup = &GetObject().AddComponent<engine::CanvasGroup>();
  canvasGroup->interactable = false;
  canvasGroup->alpha = 0;
}

void BasePanel::ShowBetPanel(bool isShow) {
  // Before Awake there is no group, so the call is dropped and IsShown keeps its old answer.
  if (canvasGroup == nullptr) return;
  shown_ = isShow;
  canvasGroup->interactable = isShow;
  canvasGroup->blocksInput = isShow;
  fade_ = GetEngine().GetTweens().Fade(*canvasGroup, isShow ? 1.f : 0.f, kFadeSeconds);
}
