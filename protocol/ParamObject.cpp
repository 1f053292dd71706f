/*
 * Implements the ordered key/value object as a linear search over a flat entry list. Lookups rest
 * on Find: Get turns its null into an exception, Expect adds a type check, and the Find* variants
 * turn both failures into an empty result. Put replaces or appends, which keeps keys unique.
 * Pointers and references handed out point into the list, so a change to the list can invalidate
 * them.
 */
#include "protocol/ParamObject.h"

#include <fmt/format.h>
#include <algorithm>
#include <array>
#include <cstring>

#include "protocol/ParamArray.h"
#include "protocol/ParamError.h"

namespace protocol {
namespace {

// Lengths first: most keys of an object differ in length, and then no bytes are compared at all.
bool SameKey(const std::string& held, std::string_view key) {
  // The empty check keeps memcmp away from the null data pointer that a default string_view
  // carries.
  return held.size() == key.size() && (key.empty() || std::memcmp(held.data(), key.data(), key.size()) == 0);
}

}  // namespace

// Matches the whole key, case included, so a new credential key must be listed in its exact
// spelling and the array size raised with it.
bool IsSecretKey(std::string_view key) {
  static constexpr std::array<std::string_view, 6> kSecrets = {"token",  "password",     "pin",
                                                               "secret", "refreshToken", "idToken"};
  return std::find(kSecrets.begin(), kSecrets.end(), key) != kSecrets.end();
}

std::shared_ptr<ParamObject> ParamObject::Create(std::size_t entries) {
  InlineRoom* room = nullptr;
  return std::allocate_shared<ParamObject>(WithRoomAllocator<ParamObject>(entries * sizeof(Entry), &room),
                                           RoomKey(), &room);
}

ParamObject::ParamObject(RoomKey, InlineRoom* const* room) : entries_(InlineRoomAllocator<Entry>(*room)) {
  // Reserving up front claims the room in one piece, before any entry is added. The division
  // rounds down: a room of three and a half entries would reserve 3.
  entries_.reserve((*room)->bytes / sizeof(Entry));
}

// With {"a": 1, "b": 2}, putting 3 under "a" gives {"a": 3, "b": 2}. The key text is copied just
// when a new entry is appended, and that append may reallocate the list.
void ParamObject::Put(std::string_view key, ParamValue value) {
  for (auto& e : entries_) {
    if (SameKey(e.first, key)) {
      e.second = std::move(value);
      return;
    }
  }
  entries_.emplace_back(std::string(key), std::move(value));
}

const ParamValue* ParamObject::Find(std::string_view key) const {
  for (const auto& e : entries_) {
    if (SameKey(e.first, key)) return &e.second;
  }
  return nullptr;
}

const ParamValue& ParamObject::Get(std::string_view key) const {
  const ParamValue* v = Find(key);
  if (!v) throw ParamError(fmt::format("ParamObject has no key \"{}\"", key));
  return *v;
}

std::optional<ValueType> ParamObject::TypeOf(std::string_view key) const {
  const ParamValue* v = Find(key);
  if (!v) return std::nullopt;
  return v->Type();
}

// False for an absent key as well; ContainsKey tells the two cases apart.
bool ParamObject::IsNull(std::string_view key) const {
  const ParamValue* v = Find(key);
  return v && v->IsNull();
}

// Points at the held string instead of copying it, unlike the variants below, which return values
// of their own.
const std::string* ParamObject::FindUtfString(std::string_view key) const {
  const ParamValue* v = Find(key);
  return v ? v->TryUtfString() : nullptr;
}
std::optional<bool> ParamObject::FindBool(std::string_view key) const {
  const ParamValue* v = Find(key);
  return v ? v->TryBool() : std::nullopt;
}
std::optional<std::int32_t> ParamObject::FindInt(std::string_view key) const {
  const ParamValue* v = Find(key);
  return v ? v->TryInt() : std::nullopt;
}
// No widening: a key that holds an int yields empty here, even though the number would fit.
std::optional<std::int64_t> ParamObject::FindLong(std::string_view key) const {
  const ParamValue* v = Find(key);
  return v ? v->TryLong() : std::nullopt;
}
std::optional<double> ParamObject::FindDouble(std::string_view key) const {
  const ParamValue* v = Find(key);
  return v ? v->TryDouble() : std::nullopt;
}
std::shared_ptr<ParamObject> ParamObject::FindParamObject(std::string_view key) const {
  const ParamValue* v = Find(key);
  return v ? v->TryObject() : nullptr;
}
std::shared_ptr<ParamArray> ParamObject::FindParamArray(std::string_view key) const {
  const ParamValue* v = Find(key);
  return v ? v->TryArray() : nullptr;
}

bool ParamObject::Remove(std::string_view key) {
  auto it =
      std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return SameKey(e.first, key); });
  if (it == entries_.end()) return false;
  // Later entries shift down by one, which keeps the key order but moves the values that earlier
  // Find results pointed to.
  entries_.erase(it);
  return true;
}

std::vector<std::string> ParamObject::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(entries_.size());
  for (const auto& e : entries_)
    keys.push_back(e.first);
  return keys;
}

std::string ParamObject::ToString() const {
  std::string out = "{";
  bool first = true;
  for (const auto& [key, value] : entries_) {
    if (!first) out += ", ";
    first = false;
    out += fmt::format("\"{}\": ", key);
    // The key is checked before the value is rendered, so an object under a secret key is hidden
    // whole. Nested objects come back through this function, so {"a": {"pin": 7}} prints as {"a":
    // {"pin": "***"}}.
    out += IsSecretKey(key) ? std::string("\"***\"") : value.ToString();
  }
  out += "}";
  return out;
}

}  // namespace protocol

namespace protocol {

// A key that holds null passes Get but fails here for any type other than kNull.
const ParamValue& ParamObject::Expect(std::string_view key, ValueType type) const {
  const ParamValue& v = Get(key);
  if (v.Type() != type) {
    throw ParamError(
        fmt::format("key \"{}\" holds {}, not {}", key, ValueTypeName(v.Type()), ValueTypeName(type)));
  }
  return v;
}

}  // namespace protocol
