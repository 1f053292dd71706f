/*
 * Generates the login context's definitions from its one-row component list.
 */
#include "client/ecs/LoginContext.h"

#define TP_CONTEXT Login
#define TP_CONTEXT_COMPONENTS LOGIN_COMPONENTS
#define TP_CONTEXT_NAME "Login"
#include "client/ecs/ContextDefinition.inc"
