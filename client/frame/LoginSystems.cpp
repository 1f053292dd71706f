#include "client/frame/Pipelines.h"

#include "client/ads/InitializeAdsSystem.h"
#include "client/ads/ShowAdsSystem.h"
#include "client/core/DestroySystem.h"
#include "client/core/LoginTearDownSystem.h"
#include "client/net/InitializeLoginConnectionSystem.h"
#include "client/net/ServerEventPumpSystem.h"

// Members in the order changes flow through a pass. A member that is not written yet keeps its
// place here as a comment; it is added at exactly that line.
LoginSystems::LoginSystems(Contexts& contexts) : Feature("LoginSystems") {
  Add<InitializeLoginConnectionSystem>(contexts);
  Add<InitializeAdsSystem>(contexts);
  Add<ShowAdsSystem>(contexts);
  Add<DestroySystem>(contexts);
  Add<ServerEventPumpSystem>(contexts);
  Add<LoginTearDownSystem>(contexts);
}
