#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "client/ecs/NetworkContext.h"
#include "client/net/BootAmount.h"
#include "platform/engine/Component.h"

namespace engine {
class Label;
class Object;
class Slider;
class TextInput;
}  // namespace engine

// The boot-selection panel shown when the table opens: a slider over the server's boots, the join by boot
// (when the player can afford it) or by referral code, and the way back to the lobby.
class BootAmountManager final : public engine::Component,
                                public IAnyLongVarListener,
                                public IAnyObjectVarListener {
 public:
  static BootAmountManager* Instance;

  engine::Object* panel = nullptr;
  engine::Label* txtMinCoins = nullptr;
  engine::Label* txtMaxCoins = nullptr;
  engine::Label* txtSelectedCoins = nullptr;
  engine::Slider* sliderBootAmount = nullptr;
  engine::TextInput* inputReferralCode = nullptr;

  void OnSliderValueChanged();
  void OnPlusClick();
  void OnMinusClick();
  void OnEnter();
  void OnBack();
  void OnEnterReferralCode();
  void HidePanel();

  void OnAnyLongVar(NetworkEntity* entity, const std::string& varName, std::int64_t value) override;
  void OnAnyObjectVar(NetworkEntity* entity, const std::string& varName,
                      const ParamObjectPtr& value) override;

  bool Ready() const { return _bootAmounts.has_value() && _pointsReceived; }
  const std::vector<BootAmount>& BootAmounts() const;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void TryFinishLoading();
  void InitialiseSlider();
  const BootAmount* Selected() const;

  std::optional<std::vector<BootAmount>> _bootAmounts;
  std::int64_t _points = 0;
  bool _pointsReceived = false;
};
