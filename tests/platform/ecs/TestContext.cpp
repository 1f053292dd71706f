/*
 * Expands the component list into the definitions behind TestLookup, which the header declares.
 */
#include "tests/platform/ecs/TestContext.h"

namespace ecstest {
ECS_DEFINE_LOOKUP(TestLookup, TEST_COMPONENTS)
}  // namespace ecstest
