#include "client/frame/Pipelines.h"

#include "client/net/ObjectMessageSendSystem.h"

// Members in the order changes flow through a pass. A member that is not written yet keeps its
// place here as a comment; it is added at exactly that line.
NetworkSystems::NetworkSystems([[maybe_unused]] Contexts& contexts) : Feature("NetworkSystems") {
  // InitializeTeenPattiNetworkSystem
  // JoinRoomSystem
  Add<ObjectMessageSendSystem>(contexts);
  // NotificationSystem
  // LeaveRoomSystem
  // DisconnectedSystem
}
