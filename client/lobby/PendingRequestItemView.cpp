/*
 * Shows one chip transfer as a list row and sends the player's answer to the lobby. Bind stores
 * the transfer, decides whether the player sent it, and from that picks the message and the
 * buttons; Relabel later rebuilds only the message from the stored data. A click goes through
 * DoAction, which queues a message carrying the transfer's id, and the result comes back to the
 * list, not to the row.
 */
#include "client/lobby/PendingRequestItemView.h"

#include "client/lobby/LobbyFormat.h"
#include "client/net/NetworkEntityService.h"
#include "client/net/NetworkExtension.h"
#include "client/services/audio/AudioService.h"
#include "client/services/language/LanguageManager.h"
#include "platform/engine/Button.h"
#include "platform/engine/Label.h"
#include "platform/engine/Object.h"
#include "protocol/ParamObject.h"

void PendingRequestItemView::Bind(int i, const PendingRequestItem& pendingRequestItem,
                                  const std::string& myName) {
  Data = pendingRequestItem;
  own_ = Data.fromName == myName;
  if (TextIndex != nullptr) TextIndex->SetText(std::to_string(i + 1));
  Relabel();
  auto only = [](engine::Button* button, bool shown, std::function<void()> click) {
    if (button == nullptr) return;
    button->GetObject().SetActive(shown);
    // Binding the row again must not stack listeners, or one click would send the answer twice.
    button->onClick.RemoveAllListeners();
    if (shown) button->onClick.AddListener(std::move(click));
  };
  only(ButtonAccept, !own_, [this] { OnAccept(); });
  only(ButtonReject, !own_, [this] { OnReject(); });
  only(ButtonCancel, own_, [this] { OnCancel(); });
}

void PendingRequestItemView::Relabel() {
  if (TextMessage == nullptr) return;
  const std::string amount = lobbyformat::General(Data.coins);
  if (own_) {
    TextMessage->SetText(
        lobbyformat::Fill(LanguageManager::GetString("msg_own_request_pending",
                                                     "Your requect for {0} chips transfer to {1} is pending"),
                          {amount, Data.toName}));
  } else {
    TextMessage->SetText(lobbyformat::Fill(
        LanguageManager::GetString("msg_incoming_request", "{0} want to send you {1} chips"),
        {Data.fromName, amount}));
  }
}

void PendingRequestItemView::SetAnswerable(bool answerable) {
  if (ButtonAccept != nullptr) ButtonAccept->interactable = answerable;
  if (ButtonReject != nullptr) ButtonReject->interactable = answerable;
}

void PendingRequestItemView::DoAction(const std::string& action) {
  AudioService::Singleton().Play(SoundType::ButtonClick, 0);
  // Disabled before sending, so a second click on Accept or Reject cannot answer the same transfer
  // again; PendingRequests enables them when the server reports a failure.
  SetAnswerable(false);
  auto payload = protocol::ParamObject::Create();
  payload->PutLong("id", Data.id);
  payload->PutUtfString("response_type", action);
  NetworkEntityService::singleton().CreateObjectMessageEntity(CommandType::CoinTransferResponse, payload,
                                                              std::string(NetworkExtension::kLobby));
}
