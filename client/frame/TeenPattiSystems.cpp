#include "client/frame/Pipelines.h"

#include "client/core/DestroySystem.h"
#include "client/core/TeenPattiTearDownSystem.h"
#include "client/ecs/NetworkEventSystems.h"
#include "client/ecs/TeenPattiEventSystems.h"
#include "client/net/ServerEventPumpSystem.h"
#include "client/table/GameOverSystem.h"
#include "client/table_ui/ButtonClickHandleSystem.h"

// Members in the order changes flow through a pass. A member that is not written yet keeps its
// place here as a comment; it is added at exactly that line.
TeenPattiSystems::TeenPattiSystems(Contexts& contexts) : Feature("TeenPattiSystems") {
  Add<ButtonClickHandleSystem>(contexts);
  Add<NetworkSystems>(contexts);
  Add<RoomSystems>(contexts);
  Add<PlayerSystems>(contexts);
  Add<GameOverSystem>(contexts);
  Add<UiSystems>(contexts);
  Add<TeenPattiEventSystems>(contexts);
  Add<NetworkEventSystems>(contexts);
  Add<ServerEventPumpSystem>(contexts);
  Add<DestroySystem>(contexts);
  Add<TeenPattiTearDownSystem>(contexts);
}
