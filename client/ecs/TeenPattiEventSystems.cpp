/*
 * Defines the table's listener systems and adds them to their pipeline, both from the same
 * component list.
 */
#include "client/ecs/TeenPattiEventSystems.h"

#include "client/ecs/Contexts.h"

#define X(...) TP_EVENT_SYSTEM_DEF(TeenPatti, teenPatti, __VA_ARGS__)
// The capitalised argument prefixes the generated type names; the lower-case one selects the
// member of Contexts.
TEENPATTI_COMPONENTS(X)
#undef X

TeenPattiEventSystems::TeenPattiEventSystems(Contexts& contexts) {
#define X(...) TP_EVENT_SYSTEM_ADD(__VA_ARGS__)
  // Runs BetMinus's system first and StartCountDown's last; a listener that changes a later row's
  // component is answered in the same pass.
  TEENPATTI_COMPONENTS(X)
#undef X
}
