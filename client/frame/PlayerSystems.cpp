#include "client/frame/Pipelines.h"

#include "client/table/AddPlayerSystem.h"
#include "client/table/ChangePlayerChipsSystem.h"
#include "client/table/PlayerActiveStateChangeSystem.h"
#include "client/table/PlayerLeaveSystem.h"
#include "client/table/PlayerProgressSystem.h"
#include "client/table/PlayerVariableSystem.h"
#include "client/table/SideShowPlayerSystem.h"
#include "client/table/VisibleCardSystem.h"

// Members in the order changes flow through a pass. A member that is not written yet keeps its
// place here as a comment; it is added at exactly that line.
PlayerSystems::PlayerSystems(Contexts& contexts) : Feature("PlayerSystems") {
  Add<PlayerVariableSystem>(contexts);
  Add<AddPlayerSystem>(contexts);
  Add<ChangePlayerChipsSystem>(contexts);
  Add<PlayerLeaveSystem>(contexts);
  Add<PlayerActiveStateChangeSystem>(contexts);
  Add<PlayerProgressSystem>(contexts);
  Add<VisibleCardSystem>(contexts);
  Add<SideShowPlayerSystem>(contexts);
}
