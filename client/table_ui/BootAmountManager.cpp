/*
 * Runs the boot selection from loading to joining. Two network answers are needed, the player's
 * chips and the boot list; they may come in either order, and each one calls TryFinishLoading,
 * which acts once both are there. The slider's position is then an index into the list, which
 * Selected turns into a boot for the label and for OnEnter. Joining is requested by creating an
 * entity in the table context, not by calling the network here.
 */
#include "client/table_ui/BootAmountManager.h"

#include <cmath>

#include "client/ecs/Contexts.h"
#include "client/ecs/TeenPattiContext.h"
#include "client/net/BootAmountsAnswer.h"
#include "client/services/language/LanguageManager.h"
#include "client/services/screens/Loading.h"
#include "client/services/screens/Toast.h"
#include "client/table/TableTexts.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Label.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Slider.h"
#include "platform/engine/TextInput.h"
#include "protocol/ParamObject.h"

BootAmountManager* BootAmountManager::Instance = nullptr;

namespace {
// BootAmounts returns a reference, so the empty case needs a list that outlives the call.
const std::vector<BootAmount> kNoBoots;

void ShowError(const std::string& text) {
  if (Toast::Instance != nullptr) Toast::Instance->ShowError(text);
}
}  // namespace

void BootAmountManager::Awake() {
  Instance = this;
  // An empty optional means not answered yet, which differs from an answer with no boots.
  _bootAmounts.reset();
  _points = 0;
  _pointsReceived = false;
  Contexts::sharedInstance().network.CreateEntity()->AddAnyLongVarListener(this).AddAnyObjectVarListener(
      this);
}

// After the whole scene exists: the overlay is made last of all.
void BootAmountManager::Start() {
  if (panel != nullptr) panel->SetActive(true);
  // Skipped when both answers came before Start, since nothing would be left to hide the overlay.
  if (!Ready() && Loading::Instance != nullptr)
    Loading::Instance->Show(tabletexts::Get("msg_loading", "Loading.."));
}

void BootAmountManager::OnDestroy() {
  // Another panel may have taken over Instance already; its pointer must not be cleared.
  if (Instance == this) Instance = nullptr;
}

const std::vector<BootAmount>& BootAmountManager::BootAmounts() const {
  return _bootAmounts ? *_bootAmounts : kNoBoots;
}

void BootAmountManager::OnAnyLongVar(NetworkEntity* entity, const std::string& varName, std::int64_t value) {
  // Other variables are left undestroyed, as they are not this panel's to use up.
  if (varName != "chips") return;
  _points = value;
  _pointsReceived = true;
  entity->isDestroy(true);
  TryFinishLoading();
}

void BootAmountManager::OnAnyObjectVar(NetworkEntity* entity, const std::string& varName,
                                       const ParamObjectPtr& value) {
  if (varName != "fetch_boot_amounts") return;
  entity->isDestroy(true);
  auto boots = ReadBootAmounts(value);
  if (!boots) boots.emplace();  // the panel opens without tables rather than waiting for ever
  // Even an empty list sets the optional, so Ready can become true.
  _bootAmounts = std::move(*boots);
  TryFinishLoading();
}

void BootAmountManager::TryFinishLoading() {
  if (!Ready()) return;
  if (Loading::Instance != nullptr) Loading::Instance->Hide();
  InitialiseSlider();
}

// Called once both answers are in; it also puts the slider back on the first boot.
void BootAmountManager::InitialiseSlider() {
  const auto& boots = BootAmounts();
  if (sliderBootAmount != nullptr) {
    // Five boots give the range 0 to 4. The empty case is split off because size() - 1 would wrap
    // round to a huge number.
    sliderBootAmount->SetRange(0, boots.empty() ? 0.0f : static_cast<float>(boots.size() - 1));
    // Set without notifying, as the label is refreshed by the call at the end, after the range is
    // in place.
    sliderBootAmount->SetValueWithoutNotify(0);
  }
  // The first and last boots stand for the minimum and maximum; nothing here sorts the list, so
  // its order matters.
  if (txtMinCoins != nullptr)
    txtMinCoins->SetText(boots.empty() ? std::string()
                                       : tabletexts::Format(tabletexts::Get("lbl_min_boot", "Min: ₹ {0}"),
                                                            std::to_string(boots.front().boot)));
  if (txtMaxCoins != nullptr)
    txtMaxCoins->SetText(boots.empty() ? std::string()
                                       : tabletexts::Format(tabletexts::Get("lbl_max_boot", "Max: ₹ {0}"),
                                                            std::to_string(boots.back().boot)));
  OnSliderValueChanged();
}

// The slider value is cut to a whole index: 2.7 picks the third boot. Values below zero give the
// first and values past the end the last, so the index stays inside the list. Without a slider the
// first boot is used; null means there are no boots.
const BootAmount* BootAmountManager::Selected() const {
  const auto& boots = BootAmounts();
  if (boots.empty() || sliderBootAmount == nullptr) return boots.empty() ? nullptr : &boots.front();
  const float value = std::trunc(sliderBootAmount->Value());
  const std::size_t index = value <= 0 ? 0 : static_cast<std::size_t>(value);
  return index < boots.size() ? &boots[index] : &boots.back();
}

void BootAmountManager::OnSliderValueChanged() {
  if (txtSelectedCoins == nullptr) return;
  const BootAmount* selected = Selected();
  // With no boot to show, the label is cleared rather than left with an old amount.
  txtSelectedCoins->SetText(selected != nullptr ? "₹ " + std::to_string(selected->boot) : std::string());
}

void BootAmountManager::OnPlusClick() {
  // The range is not checked here; Selected limits the index anyway.
  if (sliderBootAmount != nullptr) sliderBootAmount->SetValue(sliderBootAmount->Value() + 1);
}

void BootAmountManager::OnMinusClick() {
  if (sliderBootAmount != nullptr) sliderBootAmount->SetValue(sliderBootAmount->Value() - 1);
}

void BootAmountManager::OnEnter() {
  // Until both answers are in, the points and boots are not known, so the press is ignored.
  if (!Ready()) return;
  const BootAmount* selected = Selected();
  if (selected == nullptr) {
    ShowError(tabletexts::Get("msg_no_boot_tables", "No table is open at the moment."));
    return;
  }
  // Having exactly the required coins is enough. With 500 points, a boot of 50 that requires 1000
  // is refused, and the message names both 1000 and 50.
  if (_points >= static_cast<std::int64_t>(selected->coinsRequired)) {
    Contexts::sharedInstance().teenPatti.CreateEntity()->AddBootAmountSelected(selected->boot);
    if (Loading::Instance != nullptr)
      Loading::Instance->Show(tabletexts::Get("msg_joining_room", "Joining Room.."));
  } else {
    ShowError(tabletexts::Format(
        tabletexts::Get("msg_min_points_required", "Minimum {0} points required in {1} point boot table."),
        std::to_string(selected->coinsRequired), std::to_string(selected->boot)));
  }
}

void BootAmountManager::OnEnterReferralCode() {
  const std::string code = inputReferralCode != nullptr ? inputReferralCode->GetText() : std::string();
  // Just emptiness is checked here; the code is passed on as typed. This way in needs neither a
  // selected boot nor enough points.
  if (code.empty()) {
    ShowError(tabletexts::Get("msg_enter_referral_code", "Please enter referral code."));
    return;
  }
  Contexts::sharedInstance().teenPatti.CreateEntity()->AddReferralCodeCommand(code);
}

void BootAmountManager::OnBack() {
  GetEngine().LoadScene("Dashboard");
}

void BootAmountManager::HidePanel() {
  if (panel != nullptr) panel->SetActive(false);
}
