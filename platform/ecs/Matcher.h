#pragma once
#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "platform/ecs/fwd.h"

namespace ecs {

// Which entities a group holds. An entity matches when it has every all-of index and, if any-of
// indices are given, at least one of them. Two matchers with the same indices are equal and share
// one group per context.
class Matcher {
 public:
  Matcher() = default;

  static Matcher AllOf(std::initializer_list<int> indices);
  static Matcher AllOf(std::span<const int> indices);
  static Matcher AllOf(std::initializer_list<const Matcher*> matchers);
  static Matcher AnyOf(std::initializer_list<int> indices);
  static Matcher AnyOf(std::span<const int> indices);
  static Matcher AnyOf(std::initializer_list<const Matcher*> matchers);

  // Adds any-of indices to an all-of matcher: AllOf({a, b}).AndAnyOf({c, d}).
  Matcher AndAnyOf(std::initializer_list<int> indices) const;

  bool Matches(const Entity& entity) const;

  const std::vector<int>& allOfIndices() const { return allOf_; }
  const std::vector<int>& anyOfIndices() const { return anyOf_; }
  // Every index the matcher looks at, sorted: the components whose changes concern its group.
  const std::vector<int>& indices() const { return indices_; }

  // Names used by ToString, in index order; the matcher keeps only the pointer.
  Matcher& SetComponentNames(const char* const* names) {
    names_ = names;
    return *this;
  }
  const char* const* componentNames() const { return names_; }
  std::string ToString() const;

  std::size_t hash() const { return hash_; }
  bool operator==(const Matcher& other) const { return allOf_ == other.allOf_ && anyOf_ == other.anyOf_; }

 private:
  void Finish();

  std::vector<int> allOf_;
  std::vector<int> anyOf_;
  std::vector<int> indices_;
  std::size_t hash_ = 0;
  const char* const* names_ = nullptr;
};

struct MatcherHash {
  std::size_t operator()(const Matcher& m) const { return m.hash(); }
};

}  // namespace ecs
