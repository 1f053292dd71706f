/*
 * Lets the player create a private table at a chosen boot or join one by code. Open asks the
 * server for the boots; the answer replaces boots_, and Refresh then updates the shown amount and
 * the Create button. Create and JoinByCode check their input, leave a command entity in the
 * teenPatti context, close the panel and load the table scene. While boots_ is not empty, chosen_
 * must be a valid index into it, because ChosenBoot reads it unchecked.
 */
#include "client/lobby/PrivateTablePanel.h"

#include <algorithm>

#include "client/ecs/Contexts.h"
#include "client/ecs/TeenPattiContext.h"
#include "client/lobby/CustomToggle.h"
#include "client/net/BootAmountsAnswer.h"
#include "client/net/NetworkEntityService.h"
#include "client/net/NetworkExtension.h"
#include "client/services/audio/AudioService.h"
#include "client/services/language/LanguageManager.h"
#include "client/services/screens/Toast.h"
#include "platform/engine/Button.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Label.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/TextInput.h"
#include "protocol/ParamObject.h"

namespace {

void ShowError(const std::string& text) {
  if (Toast::Instance != nullptr) Toast::Instance->ShowError(text);
}

}  // namespace

void PrivateTablePanel::Awake() {
  Contexts::sharedInstance().network.CreateEntity()->AddAnyObjectVarListener(this);
}

void PrivateTablePanel::Open() {
  AudioService::Singleton().Play(SoundType::ButtonClick, 0);
  if (panel != nullptr) panel->SetActive(true);
  if (botsToggle != nullptr) botsToggle->SetOn(false, true);
  NetworkEntityService::singleton().CreateObjectMessageEntity(
      CommandType::FetchBootAmounts, protocol::ParamObject::Create(), std::string(NetworkExtension::kLobby));
  // Shows the boots of an earlier answer at once; before the first one the amount reads "…" and
  // Create stays disabled.
  Refresh();
}

void PrivateTablePanel::Close() {
  if (panel != nullptr) panel->SetActive(false);
}

std::int64_t PrivateTablePanel::ChosenBoot() const {
  return boots_.empty() ? 0 : boots_[chosen_].boot;
}

void PrivateTablePanel::Step(int step) {
  if (boots_.empty()) return;
  const int last = static_cast<int>(boots_.size()) - 1;
  // Signed arithmetic, because chosen_ is unsigned: at 0 a step of -1 gives -1, which clamp turns
  // into 0 instead of wrapping to a huge index.
  chosen_ = static_cast<std::size_t>(std::clamp(static_cast<int>(chosen_) + step, 0, last));
  Refresh();
}

void PrivateTablePanel::Refresh() {
  if (txtBoot != nullptr) txtBoot->SetText(boots_.empty() ? "…" : "₹ " + std::to_string(ChosenBoot()));
  if (btnCreate != nullptr) btnCreate->interactable = !boots_.empty();
}

void PrivateTablePanel::OnAnyObjectVar(NetworkEntity*, const std::string& key, const ParamObjectPtr& value) {
  if (key != "fetch_boot_amounts") return;
  auto boots = ReadBootAmounts(value);
  if (!boots) return;  // the choice stays as it was; Create waits for boots that make sense
  // Remembers the amount, not the index, since a new list can shift it: with 50 chosen from 10,
  // 50, 100, an answer of 5, 10, 50 moves chosen_ from 1 to 2. If the amount is gone, the smallest
  // boot is chosen.
  const std::int64_t before = ChosenBoot();
  boots_ = std::move(*boots);
  // Ascending order makes index 0 the smallest boot and Step(1) a move to the next one up.
  std::sort(boots_.begin(), boots_.end(), [](const auto& a, const auto& b) { return a.boot < b.boot; });
  const auto kept =
      std::find_if(boots_.begin(), boots_.end(), [&](const auto& b) { return b.boot == before; });
  chosen_ = kept == boots_.end() ? 0 : static_cast<std::size_t>(kept - boots_.begin());
  Refresh();
}

void PrivateTablePanel::Create() {
  AudioService::Singleton().Play(SoundType::ButtonClick, 0);
  if (boots_.empty())
    return ShowError(LanguageManager::GetString("private_no_boots", "No tables are offered yet."));
  const bool bots = botsToggle != nullptr && botsToggle->isOn();
  // Created before the scene loads, so that the command is there when the table scene starts.
  Contexts::sharedInstance().teenPatti.CreateEntity()->AddPrivateTableCommand(ChosenBoot(), bots);
  Close();
  GetEngine().LoadScene("TeenPatti");
}

void PrivateTablePanel::JoinByCode() {
  AudioService::Singleton().Play(SoundType::ButtonClick, 0);
  const std::string code = inputCode != nullptr ? inputCode->GetText() : std::string();
  if (code.empty())
    return ShowError(LanguageManager::GetString("msg_enter_referral_code", "Please enter referral code."));
  Contexts::sharedInstance().teenPatti.CreateEntity()->AddReferralCodeCommand(code);
  Close();
  GetEngine().LoadScene("TeenPatti");
}
