#include "client/frame/Pipelines.h"

#include "client/ads/AdsRewardedSystem.h"
#include "client/ads/ShowAdsSystem.h"
#include "client/auth/AuthManager.h"
#include "client/core/DashboardTearDownSystem.h"
#include "client/core/DestroySystem.h"
#include "client/ecs/AdsEventSystems.h"
#include "client/ecs/NetworkEventSystems.h"
#include "client/net/DisconnectedSystem.h"
#include "client/net/InitializeDashboardConnectionSystem.h"
#include "client/net/ObjectMessageSendSystem.h"
#include "client/net/ServerEventPumpSystem.h"

// Members in the order changes flow through a pass. A member that is not written yet keeps its
// place here as a comment; it is added at exactly that line.
DashboardSystems::DashboardSystems(Contexts& contexts) : Feature("DashboardSystems") {
  Add<InitializeDashboardConnectionSystem>(contexts, [] {
    if (AuthManager* auth = AuthManager::Instance()) auth->HandleDeleteUser();
  });
  Add<ShowAdsSystem>(contexts);
  Add<AdsRewardedSystem>(contexts);
  Add<DisconnectedSystem>(contexts);
  Add<ObjectMessageSendSystem>(contexts);
  Add<NetworkEventSystems>(contexts);
  Add<AdsEventSystems>(contexts);
  Add<DestroySystem>(contexts);
  Add<ServerEventPumpSystem>(contexts);
  Add<DashboardTearDownSystem>(contexts);
}
