#pragma once
// The ads context's change-listener systems, one per row of its list with an event, and the
// pipeline that runs them in list order.
#include "client/ecs/AdsContext.h"
#include "platform/ecs/Feature.h"

class Contexts;

#define X(...) TP_EVENT_SYSTEM_DECL(Ads, __VA_ARGS__)
ADS_COMPONENTS(X)
#undef X

class AdsEventSystems final : public ecs::Feature {
 public:
  explicit AdsEventSystems(Contexts& contexts);
};
