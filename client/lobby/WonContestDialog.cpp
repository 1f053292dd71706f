/*
 * Keeps the last readable "check_my_contest" answer in vm_ and opens the panel for it. Both the
 * description on screen and the shared link are built from vm_, so they speak of the same contest.
 */
#include "client/lobby/WonContestDialog.h"

#include "client/ecs/Contexts.h"
#include "client/lobby/LobbyAnswer.h"
#include "client/lobby/LobbyFormat.h"
#include "client/services/language/LanguageManager.h"
#include "platform/engine/Label.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/social/ShareResult.h"
#include "platform/social/SocialSdk.h"

void WonContestDialog::Start() {
  Contexts::sharedInstance().network.CreateEntity()->AddAnyObjectVarListener(this);
}

void WonContestDialog::ShowDialog() {
  if (panel != nullptr) panel->SetActive(true);
}

void WonContestDialog::HideDialog() {
  if (panel != nullptr) panel->SetActive(false);
}

void WonContestDialog::OnAnyObjectVar(NetworkEntity*, const std::string& key, const ParamObjectPtr& value) {
  if (key != "check_my_contest") return;
  // Read into a local first: an answer that cannot be read leaves the contest already shown, and
  // the panel, as they were.
  ContestWonVM vm;
  if (!lobbyanswer::Read(key, value, vm)) return;
  vm_ = vm;
  ShowDialog();
  Relabel();
}

void WonContestDialog::Relabel() {
  if (txtDescriptions == nullptr) return;
  txtDescriptions->SetText(
      vm_.dialogDescription +
      LanguageManager::GetString("won_contest_share_hint",
                                 ".<br><color=#0a0>Post a link on Facebook for 24 hr. to collect your "
                                 "winning price.</color>"));
}

// Encoding keeps a title such as "Win & Share" in one piece; a bare "&" would end the title and
// begin another parameter.
std::string WonContestDialog::ShareLink() const {
  return "https://" + shareHost + "/share/?title=" + lobbyformat::QueryValue(vm_.dialogTitle) +
         "&description=" + lobbyformat::QueryValue(vm_.dialogDescription);
}

void WonContestDialog::PostOnFB() {
  platform::social::SocialSdk::Instance().ShareLink(
      ShareLink(), "", "", "", [](const platform::social::ShareResult& result) {
        // Cancelling is tested first, so a cancelled share is logged as such even if it also
        // carries an error text.
        engine::Log::Info("Share finished: {}", result.cancelled       ? std::string("cancelled")
                                                : result.error.empty() ? std::string("posted")
                                                                       : result.error);
      });
}
