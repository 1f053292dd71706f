#pragma once
#include <string_view>

#include "platform/engine/Component.h"

namespace engine {
class Label;
class Object;
}  // namespace engine

// The "Reconnecting…" card over the lobby or a table while the connection is being made again, with the
// seconds the server still keeps the seat. It blocks the screen beneath: nothing there can be played
// until the connection is back. Shown and counted down by the reconnect service.
class ReconnectBanner final : public engine::Component {
 public:
  // The latest created banner: the scene's.
  static ReconnectBanner* Instance;

  engine::Object* panel = nullptr;  // the shade with the card
  engine::Label* title = nullptr;
  engine::Label* secondsLeft = nullptr;

  // `atTable`: the text speaks of the seat; in the lobby of the time still tried.
  void Show(int seconds, bool atTable);
  void Hide();
  bool Shown() const;

 protected:
  void Awake() override;
  void OnDestroy() override;
};
