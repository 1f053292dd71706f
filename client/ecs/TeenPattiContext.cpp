/*
 * Generates the table context's definitions from its component list.
 */
#include "client/ecs/TeenPattiContext.h"

#define TP_CONTEXT TeenPatti
#define TP_CONTEXT_COMPONENTS TEENPATTI_COMPONENTS
#define TP_CONTEXT_NAME "TeenPatti"
#include "client/ecs/ContextDefinition.inc"
