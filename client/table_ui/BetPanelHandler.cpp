/*
 * Sets the panel's opening buttons, blind alone, and gives the panel systems null-tolerant
 * switches for them.
 */
#include "client/table_ui/BetPanelHandler.h"

#include "platform/engine/Button.h"
#include "platform/engine/Object.h"

void BetPanelHandler::Start() {
  for (engine::Button* hidden : {btnChaal, btnShow, btnSideShow, btnTableShow})
    SetShown(hidden, false);
  SetShown(btnBlind, true);
}

// Compares first, so the per-frame calls do not activate an object again without a change.
void BetPanelHandler::SetShown(engine::Button* button, bool shown) {
  if (button != nullptr && button->GetObject().ActiveSelf() != shown) button->GetObject().SetActive(shown);
}

void BetPanelHandler::SetEnabled(engine::Button* button, bool enabled) {
  if (button != nullptr) button->interactable = enabled;
}
