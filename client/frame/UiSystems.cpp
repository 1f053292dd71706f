#include "client/frame/Pipelines.h"

#include "client/table/CountDownTimerSystem.h"

// Members in the order changes flow through a pass. A member that is not written yet keeps its
// place here as a comment; it is added at exactly that line.
UiSystems::UiSystems(Contexts& contexts) : Feature("UiSystems") {
  // BetButtonsPanelSystem
  // SideShowPanelSystem
  // CollectBootSystem
  // SeeCardButtonSystem
  // WinParticlesEmitSystem
  // PlayerBetAnimationSystem
  // BetButtonsHideShowSystem
  // CheckLowBalanceSystem
  // MoveWinCoinAnimationSystem
  // PotPointsDisplaySystem
  Add<CountDownTimerSystem>(contexts);
}
