#pragma once
// The table context's change-listener systems, one per row of its list with an event, and the
// pipeline that runs them in list order.
#include "client/ecs/TeenPattiContext.h"
#include "platform/ecs/Feature.h"

class Contexts;

#define X(...) TP_EVENT_SYSTEM_DECL(TeenPatti, __VA_ARGS__)
TEENPATTI_COMPONENTS(X)
#undef X

class TeenPattiEventSystems final : public ecs::Feature {
 public:
  explicit TeenPattiEventSystems(Contexts& contexts);
};
