#pragma once
// The program's pipelines. Each is made with the shared contexts, makes its members with them and
// adds them in the order changes flow through a pass (see each constructor).
#include "platform/ecs/Feature.h"

class Contexts;

#define TP_PIPELINE(Name)                  \
  class Name final : public ecs::Feature { \
   public:                                 \
    explicit Name(Contexts& contexts);     \
  };

TP_PIPELINE(LoginSystems)      // the login scene
TP_PIPELINE(DashboardSystems)  // the lobby scene
TP_PIPELINE(TeenPattiSystems)  // the table scene, made of the four below and the listener pipelines
TP_PIPELINE(NetworkSystems)    // table: joining, sending, notifications, leaving
TP_PIPELINE(RoomSystems)       // table: the room entity and its variables, card reveals
TP_PIPELINE(PlayerSystems)     // table: user variables, seats, chips, turns, cards
TP_PIPELINE(UiSystems)         // table: panels, effects, pot and countdown

#undef TP_PIPELINE
