#pragma once
#include "platform/ecs/Group.h"

class Contexts;

// The network entities that carry any of the six network listener components: the registrations
// of a lobby or table scene's screens, destroyed when that scene's pipeline is torn down.
ecs::Group& NetworkListenerGroup(Contexts& contexts);

// Destroys every entity of a snapshot of the group.
void DestroyGroupEntities(ecs::Group& group);
