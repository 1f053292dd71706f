#pragma once
#include <functional>
#include <optional>

#include "client/ecs/NetworkContext.h"
#include "client/lobby/PlayerRankDetail.h"
#include "client/services/language/ILocalisedView.h"
#include "platform/engine/Color.h"
#include "platform/engine/Component.h"

namespace engine {
class Image;
class Label;
class PagedView;
}  // namespace engine
class PlayerRankView;
class ContestRulesView;

// The contest panel: asks for a contest's details and shows the ranking page (the player's own rank and
// reward, one row per ranked player) and the rules page (the prize of each rank). Play loads the table.
class ContestInfoController final : public engine::Component,
                                    public IAnyObjectVarListener,
                                    public ILocalisedView {
 public:
  static ContestInfoController* Instance;

  engine::Object* panel = nullptr;
  engine::Object* rankingContent = nullptr;
  engine::Object* rulesContent = nullptr;
  std::function<PlayerRankView&(engine::Object& container)> rankTemplate;
  std::function<ContestRulesView&(engine::Object& container)> ruleTemplate;
  engine::Label* yourRankText = nullptr;
  engine::Label* yourRewardText = nullptr;
  engine::Label* errorText = nullptr;
  engine::PagedView* pagedView = nullptr;
  engine::Image* rankingToggle = nullptr;
  engine::Image* rulesToggle = nullptr;
  engine::Color selectedColor = engine::Color::Rgb(0xf0b000);
  engine::Color normalColor = engine::Color::Rgb(0x3d5a4c);

  void Show(double contestId);
  void Hide();
  void PlayButtonClick();
  void RankingToggleClick();
  void RulesToggleClick();
  void OnPageChange(int index);

  void OnAnyObjectVar(NetworkEntity* entity, const std::string& key, const ParamObjectPtr& value) override;
  void Relabel() override;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void ColourTabs(bool ranking);
  // What the labels show: the details once they came, else the dashes and "Loading..".
  std::optional<PlayerRankDetail> detail_;
};
