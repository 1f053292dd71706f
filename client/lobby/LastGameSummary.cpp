/*
 * Shows the "chips_diff" result in a panel that can close itself after a delay. OnAnyLongVar keeps
 * the value in `diff_`, which Relabel turns into text both then and after a language switch.
 */
#include "client/lobby/LastGameSummary.h"

#include <cmath>

#include "client/ecs/Contexts.h"
#include "client/lobby/LobbyFormat.h"
#include "client/services/language/LanguageManager.h"
#include "platform/engine/Label.h"
#include "platform/engine/Object.h"

void LastGameSummary::Start() {
  if (Panel != nullptr) Panel->SetActive(false);
  Contexts::sharedInstance().network.CreateEntity()->AddAnyLongVarListener(this);
}

void LastGameSummary::OnAnyLongVar(NetworkEntity* entity, const std::string& name, std::int64_t value) {
  entity->isDestroy(true);
  if (name != "chips_diff" || value == 0) return;
  diff_ = value;
  Relabel();
  if (Panel != nullptr) Panel->SetActive(true);
  // A `showSeconds` of 0 or less leaves the panel open until Hide is called.
  if (showSeconds > 0) Invoke(showSeconds, [this] { Hide(); });
}

void LastGameSummary::Hide() {
  if (Panel != nullptr) Panel->SetActive(false);
}

void LastGameSummary::Relabel() {
  // A language switch can come before a result has arrived.
  if (!diff_ || MessageText == nullptr) return;
  // The amount goes through a single-precision float, as the summary always has: very large losses
  // show rounded.
  const float amount = std::fabs(static_cast<float>(*diff_));
  // The sign picks the wording and the amount is shown without it: -1500 gives the lost text with
  // "1,500".
  const std::string pattern = *diff_ < 0 ? LanguageManager::GetString("msg_last_game_lost", loseText)
                                         : LanguageManager::GetString("msg_last_game_won", wonText);
  MessageText->SetText(lobbyformat::Fill(pattern, {lobbyformat::Grouped(std::llround(amount))}));
}
