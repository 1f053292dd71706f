#include "client/frame/Pipelines.h"

#include "client/net/DisconnectedSystem.h"
#include "client/net/InitializeTeenPattiNetworkSystem.h"
#include "client/net/JoinRoomSystem.h"
#include "client/net/LeaveRoomSystem.h"
#include "client/net/ObjectMessageSendSystem.h"
#include "client/table/NotificationSystem.h"

// Members in the order changes flow through a pass. A member that is not written yet keeps its
// place here as a comment; it is added at exactly that line.
NetworkSystems::NetworkSystems(Contexts& contexts) : Feature("NetworkSystems") {
  Add<InitializeTeenPattiNetworkSystem>(contexts);
  Add<JoinRoomSystem>(contexts);
  Add<ObjectMessageSendSystem>(contexts);
  Add<NotificationSystem>(contexts);
  Add<LeaveRoomSystem>(contexts);
  Add<DisconnectedSystem>(contexts);
}
