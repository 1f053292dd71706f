/*
 * Shows the code of a table joined by code, copies it on request and announces newcomers. `Start`
 * subscribes to two server events; the room-join handler sets `code_`, and the copy and newcomer
 * methods read it, doing nothing while it is empty. `OnDestroy` ends both subscriptions.
 */
#include "client/table_ui/TableCodeView.h"

#include "client/ecs/Contexts.h"
#include "client/ecs/NetworkContext.h"
#include "client/ecs/TeenPattiContext.h"
#include "client/services/language/LanguageManager.h"
#include "client/services/screens/Toast.h"
#include "platform/engine/Clipboard.h"
#include "platform/engine/Label.h"
#include "platform/engine/Object.h"
#include "platform/netlib/Room.h"
#include "platform/netlib/ServerEvent.h"
#include "platform/netlib/User.h"
#include "platform/netlib/UserVariable.h"

namespace {

constexpr std::string_view kTablePrefix = "Table ";

}  // namespace

std::string TableCodeView::JoinedText(const netlib::User& user) {
  std::string name = user.Name();
  if (const auto shown = user.GetVariable("displayName"); shown && !shown->IsNull()) {
    // A variable that is not a string, or is an empty one, leaves the login name in place.
    if (const std::string* text = shown->Value().TryUtfString(); text != nullptr && !text->empty())
      name = *text;
  }
  return LanguageManager::Format("private_joined", "{0} joined", {name});
}

void TableCodeView::Start() {
  // Hidden before the connection check, so the pill is also hidden when there is no connection.
  if (pill != nullptr) pill->SetActive(false);
  NetworkContext& network = Contexts::sharedInstance().network;
  client_ = network.hasConnection() ? network.connection().value : nullptr;
  if (!client_) return;
  joined_ = client_->AddEventListener(netlib::ServerEventType::kRoomJoin,
                                      [this](const netlib::ServerEvent& e) { OnRoomJoin(e); });
  entered_ = client_->AddEventListener(netlib::ServerEventType::kUserEnterRoom,
                                       [this](const netlib::ServerEvent& e) { OnUserEnter(e); });
}

void TableCodeView::OnDestroy() {
  if (!client_) return;
  // Both listeners capture `this`, so they must be gone before the component is.
  client_->RemoveEventListener(joined_);
  client_->RemoveEventListener(entered_);
  client_.reset();
}

void TableCodeView::OnRoomJoin(const netlib::ServerEvent& e) {
  if (!e.room) return;
  const std::string& name = e.room->Name();
  // Searching backwards from position 0 can match only at the very start, so rooms without the
  // prefix are ignored.
  if (name.rfind(kTablePrefix, 0) != 0) return;
  // A room named "Table 4821" gives "4821" when joined by code; otherwise the code is empty, which
  // hides the pill below.
  code_ = Contexts::sharedInstance().teenPatti.isJoinedByCode() ? name.substr(kTablePrefix.size()) : "";
  if (txtCode != nullptr) txtCode->SetText(code_);
  if (pill != nullptr) pill->SetActive(!code_.empty());
}

void TableCodeView::CopyCode() {
  if (code_.empty() || !engine::Clipboard::SetText(code_)) return;
  if (Toast::Instance != nullptr)
    Toast::Instance->ShowSuccess(LanguageManager::Format("private_copied", "Code {0} copied", {code_}));
}

void TableCodeView::OnUserEnter(const netlib::ServerEvent& e) {
  if (code_.empty() || !e.user || !e.room || e.user->IsItMe()) return;
  // The prefix is put back to compare the full room name, so someone entering another room raises
  // no toast.
  if (e.room->Name() != std::string(kTablePrefix) + code_) return;
  if (Toast::Instance != nullptr) Toast::Instance->ShowSuccess(JoinedText(*e.user));
}
