#pragma once
// The room variables a table publishes and how each lands on the room entity.
#include "client/ecs/ComponentTypes.h"

class TeenPattiEntity;

namespace roomvariables {

// Applies one variable to the room entity. A name not in the list changes nothing; a value of the wrong
// type, or a number that does not fit, is logged and changes nothing. Returns whether it was written.
bool Apply(TeenPattiEntity& room, const netlib::RoomVariable& variable);

}  // namespace roomvariables
