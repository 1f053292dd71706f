/*
 * Fetches the player's pending chip transfers when the list opens, builds a row for each valid
 * element, and applies the server's verdict on an answer. Requests leave as message entities and
 * replies arrive as variables on network entities; both handlers react only to their own name and
 * destroy the entity once it is theirs. The transfer id ties the two replies together: it is
 * stored in a row's Data when the list arrives and looked up there when a result comes.
 */
#include "client/lobby/PendingRequests.h"

#include <string>

#include "client/ecs/Contexts.h"
#include "client/lobby/PendingRequestItemView.h"
#include "client/net/Extensions.h"
#include "client/net/NetworkEntityService.h"
#include "client/net/NetworkExtension.h"
#include "client/services/screens/Toast.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/netlib/ServerClient.h"
#include "platform/netlib/User.h"
#include "protocol/ParamArray.h"
#include "protocol/ParamObject.h"

namespace {

// Empty while there is no connection or no user; rows with a named sender then show as requests to
// the player.
std::string MyName() {
  NetworkContext& network = Contexts::sharedInstance().network;
  if (!network.hasConnection() || !network.connection().value) return {};
  auto me = network.connection().value->MySelf();
  return me ? me->Name() : std::string();
}

}  // namespace

void PendingRequests::Start() {
  NetworkContext& network = Contexts::sharedInstance().network;
  network.CreateEntity()->AddAnyArrayVarListener(this);
  network.CreateEntity()->AddAnyObjectVarListener(this);
}

void PendingRequests::OnTransferButtonClick() {
  if (Panel != nullptr) Panel->SetActive(true);
  NetworkEntityService::singleton().CreateObjectMessageEntity(
      CommandType::CoinTransferReq, protocol::ParamObject::Create(), std::string(NetworkExtension::kLobby));
}

void PendingRequests::Close() {
  if (Panel != nullptr) Panel->SetActive(false);
}

void PendingRequests::OnAnyArrayVar(NetworkEntity* entity, const std::string& name,
                                    const ParamArrayPtr& value) {
  if (name != "pending_request") return;
  entity->isDestroy(true);
  if (Container == nullptr || !rowTemplate || !value) return;
  Extensions::Clear(*Container);
  const std::string me = MyName();
  int rows = 0;
  for (std::size_t i = 0; i < value->Size(); ++i) {
    // A row the server got wrong is left out; the others still show.
    auto item = value->TypeAt(i) == protocol::ValueType::kObject ? value->GetParamObject(i) : nullptr;
    const auto id = item ? item->FindLong("id") : std::nullopt;
    const std::string* sender = item ? item->FindUtfString("sender") : nullptr;
    const std::string* receiver = item ? item->FindUtfString("receiver") : nullptr;
    const auto amount = item ? item->FindDouble("amount") : std::nullopt;
    if (!id || !sender || !receiver || !amount) {
      engine::Log::Warning("Lobby answer \"pending_request\": element {} is not a transfer; left out", i);
      continue;
    }
    PendingRequestItemView& row = rowTemplate(*Container);
    row.GetObject().SetName("Row" + std::to_string(i));
    // The row number follows the server's position, not the rows shown: with the second of three
    // elements left out, the rows read 1 and 3.
    row.Bind(static_cast<int>(i), {*id, *sender, *receiver, *amount}, me);
    ++rows;
  }
  // Counts rows built, not elements received, so a list of only malformed elements shows the note
  // too.
  if (emptyNote != nullptr) emptyNote->SetActive(rows == 0);
}

void PendingRequests::OnAnyObjectVar(NetworkEntity* entity, const std::string& key,
                                     const ParamObjectPtr& value) {
  if (key != "coin_transfer_result") return;
  entity->isDestroy(true);
  // A missing value or flag counts as failure.
  const bool success = value && value->FindBool("success").value_or(false);
  const std::string* message = value ? value->FindUtfString("message") : nullptr;
  const auto id = value ? value->FindLong("id") : std::nullopt;
  if (Toast::Instance) {
    if (success)
      Toast::Instance->ShowSuccess(message ? *message : std::string());
    else
      Toast::Instance->ShowError(message ? *message : std::string());
  }
  if (!id || Container == nullptr) return;
  for (engine::Object* child : Container->Children()) {
    // A row already marked for destruction can still be listed among the children and must not be
    // taken for the live one.
    auto* row = child->PendingDestroy() ? nullptr : child->GetComponent<PendingRequestItemView>();
    if (row == nullptr || row->Data.id != *id) continue;
    if (success) {
      child->GetEngine().Destroy(*child);
      Close();
    } else {
      row->SetAnswerable(true);
    }
    break;
  }
}
