#pragma once
// The login context's one component (see TeenPattiComponentList.h).

#include "client/ecs/DestroyComponent.h"

#define LOGIN_COMPONENTS(X) X(Destroy, destroy, SHARED_FLAG, NONE)
