/*
 * Backs the typed list with range-checked reads over one vector. Typed getters go through Expect,
 * which settles the range in Get before it compares types. TypeAt and IsNull answer for an index
 * past the end without throwing.
 */
#include "protocol/ParamArray.h"

#include <fmt/format.h>

#include "protocol/ParamError.h"

namespace protocol {

std::shared_ptr<ParamArray> ParamArray::Create(std::size_t values) {
  // Stays null until allocate_shared obtains its block, so the constructor takes the address and
  // reads the pointer after that.
  InlineRoom* room = nullptr;
  return std::allocate_shared<ParamArray>(WithRoomAllocator<ParamArray>(values * sizeof(ParamValue), &room),
                                          RoomKey(), &room);
}

ParamArray::ParamArray(RoomKey, InlineRoom* const* room) : values_(InlineRoomAllocator<ParamValue>(*room)) {
  values_.reserve((*room)->bytes / sizeof(ParamValue));
}

const ParamValue& ParamArray::Get(std::size_t index) const {
  if (index >= values_.size()) {
    throw ParamError(fmt::format("ParamArray index {} out of range (size {})", index, values_.size()));
  }
  return values_[index];
}

std::optional<ValueType> ParamArray::TypeAt(std::size_t index) const {
  if (index >= values_.size()) return std::nullopt;
  return values_[index].Type();
}

// False for an index past the end, so false does not prove that an element exists there.
bool ParamArray::IsNull(std::size_t index) const {
  return index < values_.size() && values_[index].IsNull();
}

std::string ParamArray::ToString() const {
  std::string out = "[";
  for (std::size_t i = 0; i < values_.size(); ++i) {
    if (i) out += ", ";
    out += values_[i].ToString();
  }
  out += "]";
  return out;
}

}  // namespace protocol

namespace protocol {

const ParamValue& ParamArray::Expect(std::size_t index, ValueType type) const {
  const ParamValue& v = Get(index);
  if (v.Type() != type) {
    throw ParamError(
        fmt::format("index {} holds {}, not {}", index, ValueTypeName(v.Type()), ValueTypeName(type)));
  }
  return v;
}

}  // namespace protocol
