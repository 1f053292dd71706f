/*
 * Expands the header's lists into constant arrays of name and type and searches them from the
 * front. An entry's index is its position in its list, so names, types and the publisher's storage
 * agree without a second table. The type lookups go through the same search as the index lookups.
 */
#include "server/table/TableSchema.h"

#include <array>
#include <utility>

namespace server {
namespace {

using Entry = std::pair<std::string_view, WireType>;

// The trailing comma separates the expanded entries, and std::array deduces its size from them, so
// adding a line to a list is enough.
#define TP_ENTRY(name, type) Entry{name, WireType::type},
constexpr std::array kRoom = {TP_TABLE_ROOM_VARIABLES(TP_ENTRY)};
constexpr std::array kUser = {TP_TABLE_USER_VARIABLES(TP_ENTRY)};
constexpr std::array kNotification = {TP_TABLE_NOTIFICATION_KEYS(TP_ENTRY)};
#undef TP_ENTRY

template <std::size_t N>
int IndexOf(const std::array<Entry, N>& list, std::string_view name) {
  for (std::size_t i = 0; i < N; ++i) {
    // Length and first letter tell most names apart without a string compare; this runs for every
    // variable a table publishes.
    const std::string_view candidate = list[i].first;
    // The size test must come first: no listed name is empty, so an empty `name` fails there and
    // `name[0]` is not read. "boot" and "time" have equal length and part at the first letter.
    if (candidate.size() == name.size() && candidate[0] == name[0] && candidate == name)
      return static_cast<int>(i);
  }
  return -1;
}

template <std::size_t N>
std::optional<WireType> TypeIn(const std::array<Entry, N>& list, std::string_view name) {
  const int i = IndexOf(list, name);
  if (i < 0) return std::nullopt;
  return list[static_cast<std::size_t>(i)].second;
}

}  // namespace

const char* WireTypeName(WireType type) {
  switch (type) {
    case WireType::Bool:
      return "bool";
    case WireType::Int32:
      return "int32";
    case WireType::Int64:
      return "int64";
    case WireType::Double:
      return "double";
    case WireType::String:
      return "string";
  }
  // Reached only by a value outside the enumerators, such as one made by a cast.
  return "?";
}

std::optional<WireType> TableSchema::RoomVariable(std::string_view name) {
  return TypeIn(kRoom, name);
}
std::optional<WireType> TableSchema::UserVariable(std::string_view name) {
  return TypeIn(kUser, name);
}
std::optional<WireType> TableSchema::NotificationKey(std::string_view name) {
  return TypeIn(kNotification, name);
}
int TableSchema::RoomIndex(std::string_view name) {
  return IndexOf(kRoom, name);
}
int TableSchema::UserIndex(std::string_view name) {
  return IndexOf(kUser, name);
}
std::string_view TableSchema::RoomName(int index) {
  // A -1 from RoomIndex becomes a huge unsigned number here, and `at` throws std::out_of_range
  // instead of reading outside the array.
  return kRoom.at(static_cast<std::size_t>(index)).first;
}
std::string_view TableSchema::UserName(int index) {
  return kUser.at(static_cast<std::size_t>(index)).first;
}

}  // namespace server
