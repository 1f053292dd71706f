#pragma once
#include "client/table_ui/ButtonType.h"
#include "platform/engine/Component.h"

// The table's controls call these; each drops one click entity into the table context, which
// ButtonClickHandleSystem acts on in the next pass. Holds no state.
class InputManager final : public engine::Component {
 public:
  static void Click(ButtonType type);

  void OnBlindClick() { Click(ButtonType::BLIND); }
  void OnShowClick() { Click(ButtonType::SHOW); }
  void OnTableShowClick() { Click(ButtonType::TABLE_SHOW); }
  void OnSideShowClick() { Click(ButtonType::SIDE_SHOW); }
  void OnChaalClick() { Click(ButtonType::CHAAL); }
  void OnPackClick() { Click(ButtonType::PACK); }
  void OnBetPlusClick() { Click(ButtonType::BET_PLUS); }
  void OnBetMinusClick() { Click(ButtonType::BET_MINUS); }
  void OnSeeCardClick() { Click(ButtonType::SEE_CARDS); }
  void OnAcceptClick() { Click(ButtonType::ACCEPT); }
  void OnRejectClick() { Click(ButtonType::REJECT); }
  void OnBackToLobbyClick() { Click(ButtonType::BACK_TO_LOBBY); }
  void OnChangeTable() { Click(ButtonType::CHANGE_TABLE); }
  void OnSendTipsClick() { Click(ButtonType::SEND_TIPS); }
};
