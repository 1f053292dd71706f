/*
 * Turns the user's switch changes into sit-out or sit-in clicks, and copies the local player's
 * sit-out state back to the switch.
 */
#include "client/table_ui/SitOutHandler.h"

#include "client/ecs/Contexts.h"
#include "client/table_ui/InputManager.h"
#include "platform/engine/Toggle.h"

void SitOutHandler::Start() {
  if (toggle != nullptr) {
    toggle->onValueChanged.RemoveAllListeners();
    toggle->onValueChanged.AddListener([this](bool value) { OnValueChange(value); });
  }
  Contexts::sharedInstance().teenPatti.CreateEntity()->AddAnyPlayerSitOutListener(this);
}

void SitOutHandler::OnValueChange(bool value) {
  InputManager::Click(value ? ButtonType::SIT_OUT : ButtonType::SIT_IN);
}

void SitOutHandler::SetSitOut(bool isOn) {
  // Notifying here would run OnValueChange and send the state just received back as a click.
  if (toggle != nullptr) toggle->SetIsOnWithoutNotify(isOn);
}

void SitOutHandler::OnAnyPlayerSitOut(TeenPattiEntity* entity) {
  if (entity->isPlayerSelf()) SetSitOut(entity->isPlayerSitOut());
}
