/*
 * Shows the daily bonus as a panel with one tile per day. Start registers for object values; a
 * "fetch_daily_bonus" answer that can be read is kept in bonus_, opens the panel and rebuilds the
 * tiles with their prices and colours. Relabel then writes the description and the day captions
 * from bonus_ and the tiles in place, so the tiles must be built before it runs. Open shows again
 * what such an answer has filled.
 */
#include "client/lobby/DailyBonusController.h"

#include <string>

#include "client/ecs/Contexts.h"
#include "client/lobby/DailyBonusItemView.h"
#include "client/lobby/LobbyAnswer.h"
#include "client/lobby/LobbyFormat.h"
#include "client/net/Extensions.h"
#include "client/services/language/LanguageManager.h"
#include "client/services/screens/Toast.h"
#include "platform/engine/Image.h"
#include "platform/engine/Label.h"
#include "platform/engine/Object.h"

void DailyBonusController::Start() {
  Contexts::sharedInstance().network.CreateEntity()->AddAnyObjectVarListener(this);
}

void DailyBonusController::Open() {
  if (bonus_) {
    if (panel != nullptr) panel->SetActive(true);
    return;
  }
  // The lobby asked when it opened; no answer means today's bonus was collected before.
  if (Toast::Instance)
    Toast::Instance->ShowSuccess(LanguageManager::GetString(
        "daily_bonus_collected", "Today's bonus is already collected. Come back tomorrow!"));
}

void DailyBonusController::Close() {
  if (panel != nullptr) panel->SetActive(false);
}

void DailyBonusController::OnAnyObjectVar(NetworkEntity* entity, const std::string& key,
                                          const ParamObjectPtr& value) {
  if (key != "fetch_daily_bonus") return;
  // Marked only after the key has matched, so other values are left alone, and before reading, so
  // an unreadable answer is marked too.
  entity->isDestroy(true);
  DailyBonus bonus;
  if (!lobbyanswer::Read(key, value, bonus)) return;
  bonus_ = bonus;
  if (panel != nullptr) panel->SetActive(true);
  // Without tiles the description can still be filled in, so Relabel runs here as well.
  if (container == nullptr || !tileTemplate) {
    Relabel();
    return;
  }
  Extensions::Clear(*container);
  const auto days = static_cast<int>(bonus.dayWiseBonus.size());
  const float width = container->transform.size.x;
  for (int d = 1; d <= days; ++d) {
    DailyBonusItemView& tile = tileTemplate(*container);
    tile.GetObject().SetName("Day" + std::to_string(d));
    // Centres the row around the container's middle. With 7 days, a width of 1120 and a pitch of
    // 148, day 1 lands on 560 - 3 * 148 = 116, day 4 on 560 and day 7 on 1004. Dividing by 2.0f
    // keeps the half for an even count, where the middle falls between two tiles.
    tile.GetObject().transform.position.x =
        width / 2 + (static_cast<float>(d) - (days + 1) / 2.0f) * tilePitch;
    if (tile.txtPrice != nullptr)
      tile.txtPrice->SetText(std::to_string(bonus.dayWiseBonus[static_cast<std::size_t>(d - 1)]));
    engine::Color text = currentDayColor;
    // With currentDay 3, days 1 and 2 are past, day 3 is today and days 4 onwards are still to
    // come.
    if (d > bonus.currentDay) {
      if (tile.imgChips != nullptr) tile.imgChips->material = engine::Material::GrayScale;
      if (tile.imgBackground != nullptr) {
        tile.imgBackground->material = engine::Material::GrayScale;
        tile.imgBackground->color = currentBackground;
      }
      text = comingDayColor;
    } else if (d < bonus.currentDay) {
      if (tile.imgBackground != nullptr) tile.imgBackground->color = pastBackground;
      text = pastDayColor;
    } else if (tile.imgBackground != nullptr) {
      tile.imgBackground->color = currentBackground;
    }
    if (tile.txtDay != nullptr) tile.txtDay->Block().SetColor(text);
    if (tile.txtPrice != nullptr) tile.txtPrice->Block().SetColor(text);
  }
  Relabel();
}

void DailyBonusController::Relabel() {
  if (!bonus_) return;
  if (description != nullptr)
    description->SetText(lobbyformat::Fill(
        LanguageManager::GetString("msg_daily_bonus",
                                   "Congratulations!! You earned daily bonus of {0} chips. Come back "
                                   "tomorrow for more bonus!"),
        {std::to_string(bonus_->bonus)}));
  if (container == nullptr) return;
  const std::string dayPattern = LanguageManager::GetString("label_day", "Day {0}");
  int d = 0;
  for (engine::Object* child : container->Children()) {
    // A tile marked for destruction can still be among the children. Counting seven old ones would
    // make the first new caption "Day 8".
    if (child->PendingDestroy()) continue;
    auto* tile = child->GetComponent<DailyBonusItemView>();
    if (tile != nullptr && tile->txtDay != nullptr)
      tile->txtDay->SetText(lobbyformat::Fill(dayPattern, {std::to_string(++d)}));
  }
}
