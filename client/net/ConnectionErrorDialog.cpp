#include "client/net/ConnectionErrorDialog.h"

#include "client/services/screens/ScreenKit.h"
#include "platform/engine/Button.h"
#include "platform/engine/Label.h"
#include "platform/engine/Object.h"

ConnectionErrorDialog* ConnectionErrorDialog::Instance = nullptr;

void ConnectionErrorDialog::Awake() {
  Instance = this;
  Hide();
}

void ConnectionErrorDialog::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void ConnectionErrorDialog::Show(std::string_view text, bool canRetry) {
  if (message != nullptr) {
    message->SetText(text);
    // A server's reason can be long (a path, a system message): it is made to fit the box.
    screenkit::ShrinkToFit(*message, kMessageSize, kMinMessageSize);
  }
  const bool retrying = canRetry && retry != nullptr;
  if (retryButton != nullptr) retryButton->GetObject().SetActive(retrying);
  // Alone, the close button sits in the middle, under the text; beside a retry, to its right.
  if (closeButton != nullptr && retryButton != nullptr) {
    engine::Transform& close = closeButton->GetObject().transform;
    const engine::Transform& again = retryButton->GetObject().transform;
    if (closeX_ < 0) closeX_ = close.position.x;  // where the scene put it
    close.position.x = retrying ? closeX_ : (again.position.x + closeX_) / 2;
  }
  if (panel != nullptr) panel->SetActive(true);
}

void ConnectionErrorDialog::Hide() {
  if (panel != nullptr) panel->SetActive(false);
}

bool ConnectionErrorDialog::Shown() const {
  return panel != nullptr && panel->ActiveInHierarchy();
}

void ConnectionErrorDialog::OnRetry() {
  Hide();
  if (retry) retry();
}
