/*
 * Derives the component structs, index lookup, matchers, entity methods and context methods from
 * one list of components, so they cannot disagree. Each class defines X for its own purpose,
 * expands the list and undefines X again.
 */
#pragma once
// A small context for the framework's own tests, generated like the program's contexts.
#include <memory>
#include <string>

#include "platform/ecs/ComponentApi.h"
#include "platform/ecs/Ecs.h"

// The order of the rows fixes the component indexes, with Position at 0. The tests rely on it for
// the order of removal on destroy and for a matcher's printed form, so moving a row changes their
// results.
#define TEST_COMPONENTS(X)                           \
  X(Position, position, VALUE, NONE, (int, value))   \
  X(Label, label, VALUE, NONE, (std::string, value)) \
  X(Marked, marked, FLAG, NONE)                      \
  X(Score, score, VALUE, NONE, (int, value))         \
  X(Leader, leader, UNIQUE, NONE, (int, value))      \
  X(Pair, pair, VALUE, NONE, (std::string, first), (std::string, second))

namespace ecstest {

TEST_COMPONENTS(ECS_COMPONENT_STRUCT)
ECS_DECLARE_LOOKUP(TestLookup, TEST_COMPONENTS)

struct TestMatcher {
#define X(Name, ...) ECS_MATCHER(TestLookup, Name)
  TEST_COMPONENTS(X)
#undef X
  ECS_MATCHER_BUILDERS(TestLookup)
};

class TestEntity final : public ecs::Entity {
 public:
  ECS_ENTITY_SHARED_FLAGS()
#define X(...) ECS_ENTITY_API(TestLookup, TestEntity, __VA_ARGS__)
  TEST_COMPONENTS(X)
#undef X
};

class TestContext final : public ecs::ContextOf<TestEntity> {
 public:
  // The lambda makes the entities, so the base class hands out TestEntity objects. Tests with two
  // contexts pass names to tell them apart.
  explicit TestContext(const char* name = "Test")
      : ContextOf(TestLookup::TotalComponents, 0, TestLookup::MakeContextInfo(name),
                  [] { return std::make_unique<TestEntity>(); }) {}
#define X(...) ECS_CONTEXT_API(TestLookup, TestMatcher, TestEntity, __VA_ARGS__)
  TEST_COMPONENTS(X)
#undef X
};

}  // namespace ecstest
