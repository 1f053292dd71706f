/*
 * Creates the entity flagged as the room, with its amounts at zero and its last-blind value true.
 */
#include "client/table/InitializeRoomSystem.h"

#include "client/ecs/Contexts.h"
#include "client/ecs/TeenPattiContext.h"

void InitializeRoomSystem::Initialize() {
  TeenPattiEntity* room = _contexts.teenPatti.CreateEntity();
  room->isRoom(true);
  room->AddRoomBoot(0)
      .AddRoomMaxBet(0)
      .AddRoomPotLimit(0)
      .AddRoomLastBet(0)
      .AddRoomLastBlind(true)
      .AddRoomPotAmount(0);
}
