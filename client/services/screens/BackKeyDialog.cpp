/*
 * Keeps the router's stack of open dialogs in step with which panels are enabled, and closes a
 * dialog by its own action or by hiding it.
 */
#include "client/services/screens/BackKeyDialog.h"

#include <algorithm>

#include "client/services/screens/BackKeyRouter.h"
#include "platform/engine/Object.h"

void BackKeyDialog::OnEnable() {
  auto& open = BackKeyRouter::Stack();
  // Removing first keeps a dialog from being listed twice and puts it on top.
  open.erase(std::remove(open.begin(), open.end(), this), open.end());
  open.push_back(this);
}

void BackKeyDialog::OnDisable() {
  auto& open = BackKeyRouter::Stack();
  open.erase(std::remove(open.begin(), open.end(), this), open.end());
}

void BackKeyDialog::Close() {
  if (close) {
    close();
  } else {
    GetObject().SetActive(false);
  }
}
