#pragma once
// The network context's change-listener systems, one per row of its list with an event, and the
// pipeline that runs them in list order.
#include "client/ecs/NetworkContext.h"
#include "platform/ecs/Feature.h"

class Contexts;

#define X(...) TP_EVENT_SYSTEM_DECL(Network, __VA_ARGS__)
NETWORK_COMPONENTS(X)
#undef X

class NetworkEventSystems final : public ecs::Feature {
 public:
  explicit NetworkEventSystems(Contexts& contexts);
};
