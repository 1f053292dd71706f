#include "client/frame/Pipelines.h"

#include "client/table/CardShowSystem.h"
#include "client/table/InitializeRoomSystem.h"
#include "client/table/RoomVariableSystem.h"

// Members in the order changes flow through a pass. A member that is not written yet keeps its
// place here as a comment; it is added at exactly that line.
RoomSystems::RoomSystems(Contexts& contexts) : Feature("RoomSystems") {
  Add<InitializeRoomSystem>(contexts);
  Add<RoomVariableSystem>(contexts);
  Add<CardShowSystem>(contexts);
}
