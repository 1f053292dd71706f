#pragma once
#include <string>

#include "client/lobby/PendingRequestItem.h"
#include "client/services/language/ILocalisedView.h"
#include "platform/engine/Component.h"

namespace engine {
class Button;
class Label;
}  // namespace engine

// One pending transfer: the player's own request offers cancel, a request to the player accept and
// reject.
class PendingRequestItemView final : public engine::Component, public ILocalisedView {
 public:
  engine::Label* TextIndex = nullptr;
  engine::Label* TextMessage = nullptr;
  engine::Button* ButtonAccept = nullptr;
  engine::Button* ButtonReject = nullptr;
  engine::Button* ButtonCancel = nullptr;
  PendingRequestItem Data;

  // `myName`: the player's user name on the server connection.
  void Bind(int i, const PendingRequestItem& pendingRequestItem, const std::string& myName);
  void OnAccept() { DoAction("accept"); }
  void OnReject() { DoAction("reject"); }
  void OnCancel() { DoAction("cancel"); }
  void DoAction(const std::string& action);
  void SetAnswerable(bool answerable);
  bool Own() const { return own_; }
  void Relabel() override;

 private:
  bool own_ = false;
};
