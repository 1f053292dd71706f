/*
 * Writes the room's pot limit into a looked-up text on its own object's label when the listener
 * fires; without a label nothing happens.
 */
#include "client/table_ui/PotLimitTextBinder.h"

#include "client/ecs/Contexts.h"
#include "client/table/TableTexts.h"
#include "client/table_ui/PlayerViewHolder.h"
#include "platform/engine/Label.h"
#include "platform/engine/Object.h"

void PotLimitTextBinder::Awake() {
  Contexts::sharedInstance().teenPatti.CreateEntity()->AddAnyRoomPotLimitListener(this);
}

void PotLimitTextBinder::OnAnyRoomPotLimit(TeenPattiEntity*, std::int64_t value) {
  // The sign and its space take 4 bytes in UTF-8 and size() counts bytes, so "₹ 1,000" becomes
  // "1,000".
  if (auto* label = GetObject().GetComponent<engine::Label>()) {
    // The grouping is the seats' chips grouping without the rupee sign.
    const std::string grouped = PlayerViewHolder::ChipsText(value).substr(std::string("₹ ").size());
    label->SetText(tabletexts::Format(tabletexts::Get("lbl_pot_limit", "Pot Limit: {0}"), grouped));
  }
}
