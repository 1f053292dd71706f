#include "client/frame/Pipelines.h"

#include "client/table/CountDownTimerSystem.h"
#include "client/table_ui/BetButtonsHideShowSystem.h"
#include "client/table_ui/BetButtonsPanelSystem.h"
#include "client/table_ui/CheckLowBalanceSystem.h"
#include "client/table_ui/CollectBootSystem.h"
#include "client/table_ui/MoveWinCoinAnimationSystem.h"
#include "client/table_ui/PlayerBetAnimationSystem.h"
#include "client/table_ui/PotPointsDisplaySystem.h"
#include "client/table_ui/SeeCardButtonSystem.h"
#include "client/table_ui/SideShowPanelSystem.h"
#include "client/table_ui/WinParticlesEmitSystem.h"

// Members in the order changes flow through a pass. A member that is not written yet keeps its
// place here as a comment; it is added at exactly that line.
UiSystems::UiSystems(Contexts& contexts) : Feature("UiSystems") {
  Add<BetButtonsPanelSystem>(contexts);
  Add<SideShowPanelSystem>(contexts);
  Add<CollectBootSystem>(contexts);
  Add<SeeCardButtonSystem>(contexts);
  Add<WinParticlesEmitSystem>(contexts);
  Add<PlayerBetAnimationSystem>(contexts);
  Add<BetButtonsHideShowSystem>(contexts);
  Add<CheckLowBalanceSystem>(contexts);
  Add<MoveWinCoinAnimationSystem>(contexts);
  Add<PotPointsDisplaySystem>(contexts);
  Add<CountDownTimerSystem>(contexts);
}
