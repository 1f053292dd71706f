/*
 * Defines the network listener systems and adds them to their pipeline, both from the same
 * component list.
 */
#include "client/ecs/NetworkEventSystems.h"

#include "client/ecs/Contexts.h"

#define X(...) TP_EVENT_SYSTEM_DEF(Network, network, __VA_ARGS__)
NETWORK_COMPONENTS(X)
#undef X

NetworkEventSystems::NetworkEventSystems(Contexts& contexts) {
#define X(...) TP_EVENT_SYSTEM_ADD(__VA_ARGS__)
  // NONE rows expand to nothing, so six systems are added, DoubleVar's first and ObjectVar's last.
  NETWORK_COMPONENTS(X)
#undef X
}
