/*
 * Expands the ads component list twice, first to define the event systems, then to add them to the
 * feature.
 */
#include "client/ecs/AdsEventSystems.h"

#include "client/ecs/Contexts.h"

#define X(...) TP_EVENT_SYSTEM_DEF(Ads, ads, __VA_ARGS__)
ADS_COMPONENTS(X)
#undef X

AdsEventSystems::AdsEventSystems(Contexts& contexts) {
#define X(...) TP_EVENT_SYSTEM_ADD(__VA_ARGS__)
  ADS_COMPONENTS(X)
#undef X
}
