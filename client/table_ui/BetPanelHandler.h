#pragma once
#include "client/table_ui/BasePanel.h"

namespace engine {
class Button;
}

// The bet panel of the local turn: blind or chaal, show, side show and table show. Which of them are
// shown and which can be pressed is decided each frame by the table's panel systems.
class BetPanelHandler final : public BasePanel {
 public:
  engine::Button* btnBlind = nullptr;
  engine::Button* btnChaal = nullptr;
  engine::Button* btnShow = nullptr;
  engine::Button* btnSideShow = nullptr;
  engine::Button* btnTableShow = nullptr;

  static void SetShown(engine::Button* button, bool shown);
  static void SetEnabled(engine::Button* button, bool enabled);

 protected:
  void Start() override;
};
