#pragma once
#include <optional>
#include <vector>

#include "client/ecs/TeenPattiContext.h"
#include "platform/ecs/ReactiveSystem.h"

class Contexts;

// Seats every player with a slot on one of the five seat views, relative to the local player's slot (his
// own seat is index 0), once that slot is known. A seated player keeps his seat.
class AddPlayerSystem final : public ecs::ReactiveSystem<TeenPattiEntity> {
 public:
  explicit AddPlayerSystem(Contexts& contexts);

 protected:
  bool Filter(TeenPattiEntity* entity) override { return entity->isPlayer() && entity->hasSlot(); }
  void Execute(std::vector<TeenPattiEntity*>& entities) override;

 public:
  // The seat index of server slot `slot` seen from `mySlot`; none for a slot outside the five seats.
  static std::optional<int> SeatIndex(int mySlot, int slot);
  static constexpr int kSeats = 5;

 private:
  Contexts& _contexts;
  ecs::Group& _players;
  std::vector<TeenPattiEntity*> _snapshot;
};
