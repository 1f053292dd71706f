/*
 * Asks for an account name and reports it through a stored callback; confirm, cancel, replacement
 * and destruction all end in Finish.
 */
#include "client/auth/SocialAccountDialog.h"

#include "platform/engine/Object.h"
#include "platform/engine/TextInput.h"

SocialAccountDialog* SocialAccountDialog::Instance = nullptr;

void SocialAccountDialog::Awake() {
  Instance = this;
  if (panel != nullptr) panel->SetActive(false);
}

void SocialAccountDialog::OnDestroy() {
  if (Instance == this) Instance = nullptr;
  Finish(std::nullopt);
}

void SocialAccountDialog::Ask(std::function<void(std::optional<std::string>)> done) {
  // A second request replaces the first, which ends as cancelled.
  Finish(std::nullopt);
  done_ = std::move(done);
  if (panel != nullptr) panel->SetActive(true);
}

void SocialAccountDialog::OnConfirm() {
  Finish(nameInput != nullptr ? std::optional<std::string>(nameInput->GetText()) : std::nullopt);
}

void SocialAccountDialog::OnCancel() {
  Finish(std::nullopt);
}

void SocialAccountDialog::Finish(std::optional<std::string> name) {
  // Without a pending request the panel is left alone.
  if (panel != nullptr && done_) panel->SetActive(false);
  // done_ is emptied before the call, so a callback that calls Ask again keeps its new request and
  // no callback runs twice.
  auto done = std::move(done_);
  done_ = nullptr;
  if (done) done(std::move(name));
}
