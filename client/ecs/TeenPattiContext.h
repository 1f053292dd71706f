#pragma once
// The table context, its entity type, components, index table and matchers.
#include "client/ecs/TeenPattiComponentList.h"

#define TP_CONTEXT TeenPatti
#define TP_CONTEXT_COMPONENTS TEENPATTI_COMPONENTS
#include "client/ecs/ContextDeclaration.inc"
