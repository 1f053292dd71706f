/*
 * Writes the room's betting limits into the panel's labels as they are announced. One entity
 * carries all three listeners, and each callback fills its own label with plain, ungrouped digits.
 */
#include "client/table_ui/GameInfoHandler.h"

#include <string>

#include "client/ecs/Contexts.h"
#include "platform/engine/Label.h"
#include "platform/engine/Object.h"

void GameInfoHandler::Awake() {
  Contexts::sharedInstance()
      .teenPatti.CreateEntity()
      ->AddAnyRoomMaxBetListener(this)
      .AddAnyRoomPotLimitListener(this)
      .AddAnyRoomBootListener(this);
}

void GameInfoHandler::Start() {
  // The blind limit has no listener: it is fixed text, set once.
  if (txtMaxBlinds != nullptr) txtMaxBlinds->SetText("4");
}

void GameInfoHandler::Close() {
  if (panel != nullptr) panel->SetActive(false);
}

void GameInfoHandler::OnAnyRoomMaxBet(TeenPattiEntity*, std::int64_t value) {
  if (txtMaxBet != nullptr) txtMaxBet->SetText(std::to_string(value));
}

void GameInfoHandler::OnAnyRoomPotLimit(TeenPattiEntity*, std::int64_t value) {
  if (txtPotLimit != nullptr) txtPotLimit->SetText(std::to_string(value));
}

void GameInfoHandler::OnAnyRoomBoot(TeenPattiEntity*, std::int64_t value) {
  if (txtBootAmount != nullptr) txtBootAmount->SetText(std::to_string(value));
}
