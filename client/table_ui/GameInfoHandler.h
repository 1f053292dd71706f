/*
 * Declares a panel component that listens for three room values and shows each as text on its own
 * label.
 */
#pragma once
#include <cstdint>

#include "client/ecs/TeenPattiContext.h"
#include "platform/engine/Component.h"

namespace engine {
class Label;
class Object;
}  // namespace engine

// The table-information panel: boot, maximum bet, pot limit and the blind limit.
class GameInfoHandler final : public engine::Component,
                              public IAnyRoomMaxBetListener,
                              public IAnyRoomPotLimitListener,
                              public IAnyRoomBootListener {
 public:
  // Hidden by Close(); this class has no call that shows it again.
  engine::Object* panel = nullptr;
  // This label and the others may stay null, as each is tested before it is written.
  engine::Label* txtMaxBet = nullptr;
  engine::Label* txtPotLimit = nullptr;
  engine::Label* txtBootAmount = nullptr;
  engine::Label* txtMaxBlinds = nullptr;

  void Close();
  void OnAnyRoomMaxBet(TeenPattiEntity* entity, std::int64_t value) override;
  void OnAnyRoomPotLimit(TeenPattiEntity* entity, std::int64_t value) override;
  void OnAnyRoomBoot(TeenPattiEntity* entity, std::int64_t value) override;

 protected:
  void Awake() override;
  void Start() override;
};
