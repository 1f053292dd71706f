#pragma once
// The network context, its entity type, components, index table and matchers.
#include "client/ecs/NetworkComponentList.h"

#define TP_CONTEXT Network
#define TP_CONTEXT_COMPONENTS NETWORK_COMPONENTS
#include "client/ecs/ContextDeclaration.inc"
