/*
 * Defines the ads context by setting the macros that ContextDefinition.inc, included last, works
 * from.
 */
#include "client/ecs/AdsContext.h"

#define TP_CONTEXT Ads
#define TP_CONTEXT_COMPONENTS ADS_COMPONENTS
#define TP_CONTEXT_NAME "Ads"
#include "client/ecs/ContextDefinition.inc"
