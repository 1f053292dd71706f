#include "client/frame/Pipelines.h"

// Members in the order changes flow through a pass. A member that is not written yet keeps its
// place here as a comment; it is added at exactly that line.
PlayerSystems::PlayerSystems([[maybe_unused]] Contexts& contexts) : Feature("PlayerSystems") {
  // PlayerVariableSystem
  // AddPlayerSystem
  // ChangePlayerChipsSystem
  // PlayerLeaveSystem
  // PlayerActiveStateChangeSystem
  // PlayerProgressSystem
  // VisibleCardSystem
  // SideShowPlayerSystem
}
