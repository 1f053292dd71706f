#pragma once
// The ads context, its entity type, components, index table and matchers.
#include "client/ecs/AdsComponentList.h"

#define TP_CONTEXT Ads
#define TP_CONTEXT_COMPONENTS ADS_COMPONENTS
#include "client/ecs/ContextDeclaration.inc"
