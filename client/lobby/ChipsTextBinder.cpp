/*
 * Start registers this object as a listener for long values, and each "chips" value is then
 * written to the text with its digits grouped.
 */
#include "client/lobby/ChipsTextBinder.h"

#include "client/ecs/Contexts.h"
#include "client/lobby/LobbyFormat.h"
#include "client/services/language/TextSetter.h"
#include "platform/engine/Object.h"

void ChipsTextBinder::Start() {
  // A text set beforehand wins over the one on this object.
  if (text == nullptr) text = GetObject().GetComponent<TextSetter>();
  Contexts::sharedInstance().network.CreateEntity()->AddAnyLongVarListener(this);
}

void ChipsTextBinder::OnAnyLongVar(NetworkEntity* entity, const std::string& name, std::int64_t value) {
  if (name == "chips" && text != nullptr) text->SetText(lobbyformat::Grouped(value));
  entity->isDestroy(true);
}
