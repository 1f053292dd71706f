#pragma once
// The login context, its entity type, components, index table and matchers.
#include "client/ecs/LoginComponentList.h"

#define TP_CONTEXT Login
#define TP_CONTEXT_COMPONENTS LOGIN_COMPONENTS
#include "client/ecs/ContextDeclaration.inc"
