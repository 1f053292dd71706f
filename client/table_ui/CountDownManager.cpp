/*
 * Looks up the number label once, when the component awakes.
 */
#include "client/table_ui/CountDownManager.h"

#include "platform/engine/Label.h"
#include "platform/engine/Object.h"

void CountDownManager::Awake() {
  countDownNumber = GetObject().GetComponentInChildren<engine::Label>();
}
