#pragma once
#include <vector>

#include "client/ecs/TeenPattiContext.h"
#include "client/table/Card.h"

// What the table's player systems need of a seat's view: binding it to a player, his chips, whether he
// plays this hand, his turn timer, his cards and the side-show glow. The seat view of the table's
// screens (PlayerViewHolder) implements it; the PlayerView and Slots components hold seats by it.
class ISeatView {
 public:
  virtual ~ISeatView() = default;

  virtual void Link(TeenPattiEntity* entity) = 0;
  virtual void SetPlayer(bool isActive) = 0;
  virtual void SetViewActive(bool isActive) = 0;
  virtual void SetPlayerChips(int chips) = 0;
  virtual void StartProgress() = 0;
  virtual void StopProgress() = 0;
  virtual void ShowCards(const std::vector<Card>& cardsImages, int hideAfterSeconds) = 0;
  virtual void SetSideShowGlow(bool on) = 0;
  // The seat's place among its siblings on the screen, which the ViewIndex component keeps.
  virtual int ViewIndex() const = 0;
};
