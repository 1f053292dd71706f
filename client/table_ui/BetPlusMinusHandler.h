#pragma once
#include <cstdint>

#include "client/ecs/TeenPattiContext.h"
#include "platform/engine/Component.h"

namespace engine {
class Button;
class Label;
}  // namespace engine

// The stake stepper: the minimum stake follows the room's last bet (halved when that bet was a seen
// player's, doubled once the local player has seen), and the chosen amount is that stake or twice it.
// The chosen amount is mirrored into the table context's SelectedBet, which every bet command carries.
class BetPlusMinusHandler final : public engine::Component,
                                  public IAnyBetPlusListener,
                                  public IAnyBetMinusListener,
                                  public IAnyRoomLastBetListener,
                                  public IAnyRoomLastBlindListener,
                                  public IAnyCardSeenListener,
                                  public IAnyResetGameListener {
 public:
  engine::Label* betAmountText = nullptr;
  engine::Button* btnPlus = nullptr;
  engine::Button* btnMinus = nullptr;

  std::int64_t lastBet = 0;
  bool lastBlind = false;
  bool isSeen = false;
  std::int64_t currentBet = 0;
  std::int64_t selectedBet = 0;

  void OnAnyBetPlus(TeenPattiEntity* entity) override;
  void OnAnyBetMinus(TeenPattiEntity* entity) override;
  void OnAnyRoomLastBet(TeenPattiEntity* entity, std::int64_t value) override;
  void OnAnyRoomLastBlind(TeenPattiEntity* entity, bool value) override;
  void OnAnyCardSeen(TeenPattiEntity* entity) override;
  void OnAnyResetGame(TeenPattiEntity* entity) override;

 protected:
  void Awake() override;

 private:
  void Refresh();
  void ApplySelection();
  void Show(std::int64_t amount);
};
