/*
 * Connects a button to a card reveal on this client when TP_DEVELOPMENT_BUILD is defined;
 * otherwise the button is made non-interactable and gets no listener.
 */
#include "client/table_ui/DeveloperHandler.h"

#include "client/ecs/Contexts.h"
#include "client/ecs/TeenPattiContext.h"
#include "client/table_ui/PlayerViewHolder.h"
#include "platform/engine/Button.h"
#include "platform/engine/Object.h"

bool DeveloperHandler::IsDevelopmentBuild() {
#ifdef TP_DEVELOPMENT_BUILD
  return true;
#else
  return false;
#endif
}

void DeveloperHandler::Start() {
  playerViewHolder = GetObject().GetComponent<PlayerViewHolder>();
  if (button == nullptr) return;
  if (!IsDevelopmentBuild()) {
    button->interactable = false;
    return;
  }
  button->onClick.AddListener([this] { OnClick(); });
}

void DeveloperHandler::OnClick() {
  // OnClick is public and can be called without the listener, so it tests the build itself.
  // Without a player id there is no seat to reveal.
  if (!IsDevelopmentBuild() || playerViewHolder == nullptr || playerViewHolder->GetId().empty()) return;
  Contexts::sharedInstance().teenPatti.CreateEntity()->AddCardShowCommand(playerViewHolder->GetId(),
                                                                          kRevealSeconds);
}
