/*
 * On each update, clicks the button bound to every key just pressed, provided the button is active
 * in the tree, interactable and visible; bindings are checked independently, so two buttons on one
 * key can both fire.
 */
#include "client/table_ui/TableShortcuts.h"

#include "platform/engine/Automation.h"
#include "platform/engine/Button.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Object.h"

void TableShortcuts::Update() {
  const engine::Input& input = GetEngine().GetInput();
  for (const auto& [key, button] : keys_) {
    if (button == nullptr || !input.KeyPressed(key)) continue;
    if (button->GetObject().ActiveInHierarchy() && button->Interactable() &&
        engine::Automation::Visible(button->GetObject()))
      button->onClick.Invoke();
  }
}
