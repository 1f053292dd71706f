/*
 * Builds matchers in one canonical form and tests entities against them. Each factory fills the
 * all-of or any-of list and then runs Finish, which sorts the lists, drops duplicates and derives
 * the merged index list and the hash. Equality and hashing therefore do not depend on the order or
 * repetition of the given indices.
 */
#include "platform/ecs/Matcher.h"

#include <algorithm>

#include "platform/ecs/Entity.h"

namespace ecs {
namespace {

void SortUnique(std::vector<int>& v) {
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end()), v.end());
}

// Combining matchers combines every index they look at; the names come from the last one that has them.
void AppendIndicesOf(std::vector<int>& out, const char* const*& names,
                     std::initializer_list<const Matcher*> matchers) {
  for (const Matcher* m : matchers) {
    out.insert(out.end(), m->indices().begin(), m->indices().end());
    if (m->componentNames() != nullptr) names = m->componentNames();
  }
}

}  // namespace

Matcher Matcher::AllOf(std::initializer_list<int> indices) {
  return AllOf(std::span<const int>(indices.begin(), indices.size()));
}

Matcher Matcher::AllOf(std::span<const int> indices) {
  Matcher m;
  m.allOf_.assign(indices.begin(), indices.end());
  m.Finish();
  return m;
}

// Any-of indices of the inputs become required too: combining AnyOf({1, 2}) with AllOf({3}) gives
// AllOf(1, 2, 3).
Matcher Matcher::AllOf(std::initializer_list<const Matcher*> matchers) {
  Matcher m;
  AppendIndicesOf(m.allOf_, m.names_, matchers);
  m.Finish();
  return m;
}

Matcher Matcher::AnyOf(std::initializer_list<int> indices) {
  return AnyOf(std::span<const int>(indices.begin(), indices.size()));
}

Matcher Matcher::AnyOf(std::span<const int> indices) {
  Matcher m;
  m.anyOf_.assign(indices.begin(), indices.end());
  m.Finish();
  return m;
}

Matcher Matcher::AnyOf(std::initializer_list<const Matcher*> matchers) {
  Matcher m;
  AppendIndicesOf(m.anyOf_, m.names_, matchers);
  m.Finish();
  return m;
}

// Works on a copy that keeps the names and earlier any-of indices, so a second call widens the
// same any-of list instead of adding another condition.
Matcher Matcher::AndAnyOf(std::initializer_list<int> indices) const {
  Matcher m = *this;
  m.anyOf_.insert(m.anyOf_.end(), indices.begin(), indices.end());
  m.Finish();
  return m;
}

void Matcher::Finish() {
  SortUnique(allOf_);
  SortUnique(anyOf_);
  indices_ = allOf_;
  indices_.insert(indices_.end(), anyOf_.begin(), anyOf_.end());
  // The joined lists are not in order, and an index may be in both: {2, 5} and {3, 5} become {2,
  // 3, 5}.
  SortUnique(indices_);
  std::size_t h = 0x9e3779b97f4a7c15ull;
  auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
  for (int i : allOf_)
    mix(static_cast<std::size_t>(i) * 2 + 1);
  // Marks where the any-of list begins; without it AllOf({1}) and AnyOf({1}) would hash alike.
  mix(0xabcdef);
  for (int i : anyOf_)
    mix(static_cast<std::size_t>(i) * 2 + 1);
  hash_ = h;
}

bool Matcher::Matches(const Entity& entity) const {
  for (int i : allOf_) {
    if (!entity.HasComponent(i)) return false;
  }
  // With both lists empty, every entity matches.
  if (anyOf_.empty()) return true;
  for (int i : anyOf_) {
    if (entity.HasComponent(i)) return true;
  }
  return false;
}

std::string Matcher::ToString() const {
  auto list = [this](const std::vector<int>& v) {
    std::string s;
    for (std::size_t k = 0; k < v.size(); ++k) {
      if (k > 0) s += ", ";
      // The table is read by component index, not by position in the list, so it must reach the
      // largest index used.
      s += names_ != nullptr ? std::string(names_[v[k]]) : std::to_string(v[k]);
    }
    return s;
  };
  std::string s;
  if (!allOf_.empty()) s += "AllOf(" + list(allOf_) + ")";
  if (!anyOf_.empty()) {
    if (!s.empty()) s += ".";
    s += "AnyOf(" + list(anyOf_) + ")";
  }
  return s;
}

}  // namespace ecs
