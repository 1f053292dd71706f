#pragma once
#include <memory>
#include <vector>

#include "client/table/Cards.h"
#include "platform/engine/Component.h"
#include "platform/engine/Texture.h"

namespace engine {
class Engine;
}

// The table's drawn pictures, made once per run on the first visit to a table and kept across scene loads
// (on an object of its own, hidden from the tree): the deck, the back, the stand-in player picture, the
// dealers and the crown.
class TableArt final : public engine::Component {
 public:
  static TableArt& Of(engine::Engine& engine);

  Cards deck;
  engine::Sprite back;
  engine::Sprite avatar;
  engine::Sprite crown;
  engine::Sprite tableTop;  // 1280x720
  std::vector<engine::Sprite> dealers;
  // The same dealers at the size of the choice buttons: a texture drawn at two sizes in one frame is
  // scaled anew by the software renderer each time, which allocates.
  static constexpr int kDealerChoiceSize = 36;
  std::vector<engine::Sprite> dealerChoices;

 private:
  void Paint(engine::Engine& engine);
};
