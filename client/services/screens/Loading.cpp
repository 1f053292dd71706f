/*
 * Shows and hides one overlay panel with a message, reached through Instance; it starts hidden,
 * and without a panel both calls do nothing.
 */
#include "client/services/screens/Loading.h"

#include "platform/engine/Label.h"
#include "platform/engine/Object.h"

Loading* Loading::Instance = nullptr;

void Loading::Awake() {
  Instance = this;
}

void Loading::Start() {
  Hide();
}

void Loading::OnDestroy() {
  // A newer overlay may already have replaced this one, and its pointer must stay.
  if (Instance == this) Instance = nullptr;
}

void Loading::Show(std::string_view text) {
  if (panel == nullptr) return;
  panel->SetActive(true);
  if (message != nullptr) message->SetText(text);
}

void Loading::Hide() {
  if (panel != nullptr) panel->SetActive(false);
}
