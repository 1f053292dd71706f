#include "client/services/screens/BackKeyRouter.h"

#include "client/services/screens/BackKeyDialog.h"

BackKeyRouter* BackKeyRouter::Instance = nullptr;

std::vector<BackKeyDialog*>& BackKeyRouter::Stack() {
  static std::vector<BackKeyDialog*> open;
  return open;
}

const std::vector<BackKeyDialog*>& BackKeyRouter::OpenDialogs() {
  return Stack();
}

void BackKeyRouter::Awake() {
  Instance = this;
}

void BackKeyRouter::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void BackKeyRouter::OnBackKey() {
  Back();
}

void BackKeyRouter::Back() {
  auto& open = Stack();
  if (!open.empty()) {
    // Closing takes it off the stack (its panel is hidden); the key does nothing more this press.
    BackKeyDialog* top = open.back();
    top->Close();
    return;
  }
  if (sceneBack) sceneBack();
}
