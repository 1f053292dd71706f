#pragma once
#include "platform/engine/Component.h"

// One of the dealer choices: asks the table to show dealer `dealerNumber` to everyone. The picture changes
// when the server publishes the room variable, here as at every other seat.
class DealerChangeHandler final : public engine::Component {
 public:
  int dealerNumber = 0;

  void OnClick();
};
