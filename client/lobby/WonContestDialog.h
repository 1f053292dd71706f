#pragma once
#include <string>

#include "client/ecs/NetworkContext.h"
#include "client/lobby/ContestWonVM.h"
#include "client/services/language/ILocalisedView.h"
#include "platform/engine/Component.h"

namespace engine {
class Label;
}

// Opens for each "check_my_contest" answer: the contest the player won, and a link to share to collect
// the prize.
class WonContestDialog final : public engine::Component, public IAnyObjectVarListener, public ILocalisedView {
 public:
  engine::Object* panel = nullptr;
  engine::Label* txtDescriptions = nullptr;
  std::string shareHost;  // a setting: the web host serving the share page

  void ShowDialog();
  void HideDialog();
  void PostOnFB();
  // https://{shareHost}/share/?title=...&description=... with both values percent-encoded.
  std::string ShareLink() const;
  const ContestWonVM& Won() const { return vm_; }

  void OnAnyObjectVar(NetworkEntity* entity, const std::string& key, const ParamObjectPtr& value) override;
  void Relabel() override;

 protected:
  void Start() override;

 private:
  ContestWonVM vm_;
};
