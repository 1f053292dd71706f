/*
 * Shows a merge question when AuthManager raises its account-link failure event, and passes a
 * confirmed answer on to AuthManager.
 */
#include "client/auth/MergeAccountDialog.h"

#include "client/auth/AuthManager.h"
#include "platform/engine/Object.h"

MergeAccountDialog* MergeAccountDialog::Instance = nullptr;

void MergeAccountDialog::Awake() {
  Instance = this;
  Hide();
}

void MergeAccountDialog::OnEnable() {
  // A nonzero listener_ means already subscribed, so a repeated enable adds no second listener.
  if (listener_ == 0) listener_ = AuthManager::OnAccountLinkFailEvent.AddListener([this] { Show(); });
}

void MergeAccountDialog::OnDisable() {
  if (listener_ != 0) AuthManager::OnAccountLinkFailEvent.RemoveListener(listener_);
  listener_ = 0;
}

void MergeAccountDialog::OnDestroy() {
  // The listener captures `this` and must not outlive it; after an earlier OnDisable listener_ is
  // 0 and nothing is removed twice.
  OnDisable();
  if (Instance == this) Instance = nullptr;
}

void MergeAccountDialog::Show() {
  if (panel != nullptr) panel->SetActive(true);
}

void MergeAccountDialog::Hide() {
  if (panel != nullptr) panel->SetActive(false);
}

void MergeAccountDialog::OnConfirm() {
  Hide();
  if (AuthManager* auth = AuthManager::Instance()) auth->ConfirmLinkConflict();
}

void MergeAccountDialog::OnCancel() {
  // The account stays as it was, without the new credential.
  Hide();
}
