/*
 * Hears of slot changes on any entity but acts just on the local player's. Slots count from 0, so
 * slot 2 is shown as 3.
 */
#include "client/table_ui/MySlotTextBinder.h"

#include <string>

#include "client/ecs/Contexts.h"
#include "platform/engine/Label.h"
#include "platform/engine/Object.h"

void MySlotTextBinder::Awake() {
  Contexts::sharedInstance().teenPatti.CreateEntity()->AddAnySlotListener(this);
}

void MySlotTextBinder::OnAnySlot(TeenPattiEntity* entity, int value) {
  if (!entity->isPlayerSelf()) return;
  if (auto* label = GetObject().GetComponent<engine::Label>()) label->SetText(std::to_string(value + 1));
}
