#pragma once
#include "platform/ecs/Component.h"

// The one component all four contexts share: the entity is destroyed by the destroy system in the
// current or the next pass.
struct DestroyComponent final : ecs::Component {};
