#pragma once
#include <functional>

#include "platform/engine/Component.h"

// Put on a dialog's panel: while the panel is shown the dialog is open, and the back key closes it
// (the one opened last first) with `close`, or by hiding the panel when `close` is empty. A dialog whose
// close must do more than hide (cancel a sign-in, answer a prompt) sets `close` to that action.
class BackKeyDialog final : public engine::Component {
 public:
  std::function<void()> close;

  void Close();

 protected:
  void OnEnable() override;
  void OnDisable() override;
};
