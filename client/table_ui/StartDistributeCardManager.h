#pragma once
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "client/ecs/TeenPattiContext.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

class Contexts;

// Deals the hand: three passes of face-down cards flying from the spawn point to every seated player in
// the hand, seats in their scene order. Faces are shown only when the server reveals them; a face revealed
// while its card is still flying shows when the card lands. A table seen first in the middle of a hand
// (joined while it runs, or back after a drop) saw no deal: the cards of the players in that hand are laid
// face down at once.
class StartDistributeCardManager final : public engine::Component,
                                         public IAnyDistributeCardListener,
                                         public IAnyGameOverListener,
                                         public IAnyGameStateListener {
 public:
  static constexpr float kLeadIn = 0.5f;
  static constexpr float kPassSeconds = 0.5f;

  void OnAnyDistributeCard(TeenPattiEntity* entity) override;
  void OnAnyGameOver(TeenPattiEntity* entity) override;
  void OnAnyGameState(TeenPattiEntity* entity, const std::string& value) override;

 protected:
  void Awake() override;
  void Update() override;

 private:
  void BeginDeal();
  // Sends the next card on its way and waits a card's share of the pass before the one after it.
  void DealNext();
  void Stop();
  void LayDealtCards();

  Contexts* contexts = nullptr;
  ecs::Group* playersGroup = nullptr;
  // The deal's order: (seat, player id). Ids, not entities: a player who leaves during the deal is simply
  // not found.
  std::vector<std::pair<int, std::string>> order_;
  std::size_t next_ = 0;
  float cardSeconds_ = 0;
  engine::RoutineHandle step_ = 0;
  std::vector<ecs::Entity*> snapshot_;
  bool sawHandStart_ = false;  // a deal, or a state before it, since this scene opened
  // Opened in a running hand: its players' cards are laid as their seats appear, once each.
  bool openedMidHand_ = false;
  std::set<std::string> laidFor_;
};
