#pragma once
#include <functional>
#include <optional>

#include "client/ecs/NetworkContext.h"
#include "client/lobby/DailyBonus.h"
#include "client/services/language/ILocalisedView.h"
#include "platform/engine/Color.h"
#include "platform/engine/Component.h"

namespace engine {
class Label;
}
class DailyBonusItemView;

// Opens for each "fetch_daily_bonus" answer: the bonus just credited and one tile per day of the
// schedule, styled as a past day, today or a day to come (drawn in grey).
class DailyBonusController final : public engine::Component,
                                   public IAnyObjectVarListener,
                                   public ILocalisedView {
 public:
  engine::Object* panel = nullptr;
  engine::Object* container = nullptr;
  std::function<DailyBonusItemView&(engine::Object& container)> tileTemplate;
  float tilePitch = 150;  // the tiles stand side by side, centred in the container
  engine::Color currentDayColor = engine::Color::Rgb(0xffffff);
  engine::Color comingDayColor = engine::Color::Rgb(0xd8d8d8);
  engine::Color pastDayColor = engine::Color::Rgb(0x9fb8aa);
  engine::Color currentBackground = engine::Color::Rgb(0xc8501e);
  engine::Color pastBackground = engine::Color::Rgb(0x24483a);
  engine::Label* description = nullptr;

  void OnAnyObjectVar(NetworkEntity* entity, const std::string& key, const ParamObjectPtr& value) override;
  void Relabel() override;
  void Close();
  // The lobby's daily bonus button: today's panel again, or a note that it was collected earlier.
  void Open();

 protected:
  void Start() override;

 private:
  std::optional<DailyBonus> bonus_;
};
