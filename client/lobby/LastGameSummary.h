#pragma once
#include <optional>
#include <string>

#include "client/ecs/NetworkContext.h"
#include "client/services/language/ILocalisedView.h"
#include "platform/engine/Component.h"

namespace engine {
class Label;
}

// The last game's win or loss, shown when the lobby opens with a "chips_diff" other than 0.
class LastGameSummary final : public engine::Component, public IAnyLongVarListener, public ILocalisedView {
 public:
  engine::Object* Panel = nullptr;
  engine::Label* MessageText = nullptr;
  // Defaults of the localised texts "msg_last_game_won" and "msg_last_game_lost".
  std::string wonText = "You have won <sprite=0> <color=green>{0:N0}</color> points!";
  std::string loseText = "You have lose <sprite=0> <color=red>{0:N0}</color> points!";
  float showSeconds = 5;

  void OnAnyLongVar(NetworkEntity* entity, const std::string& name, std::int64_t value) override;
  void Relabel() override;
  void Hide();

 protected:
  void Start() override;

 private:
  std::optional<std::int64_t> diff_;
};
