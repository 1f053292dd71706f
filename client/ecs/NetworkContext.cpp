/*
 * Generates the network context's definitions from its component list.
 */
#include "client/ecs/NetworkContext.h"

#define TP_CONTEXT Network
#define TP_CONTEXT_COMPONENTS NETWORK_COMPONENTS
#define TP_CONTEXT_NAME "Network"
#include "client/ecs/ContextDefinition.inc"
