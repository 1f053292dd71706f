#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "protocol/InlineRoom.h"
#include "protocol/ParamValue.h"
#include "protocol/fwd.h"

namespace protocol {

// An ordered list of typed values; elements may mix types. Getters are strict like ParamObject's: a wrong
// type or an index out of range throws ParamError naming the index.
class ParamArray {
 public:
  using ValueList = std::vector<ParamValue, InlineRoomAllocator<ParamValue>>;

  ParamArray() = default;
  ParamArray(const ParamArray&) = default;
  ParamArray& operator=(const ParamArray&) = default;
  // A moved array's values leave an inline room element by element, so the room stays with its block.
  ParamArray(ParamArray&& other) : values_(std::move(other.values_), InlineRoomAllocator<ParamValue>()) {}
  ParamArray& operator=(ParamArray&&) = default;

  static std::shared_ptr<ParamArray> Create() { return std::make_shared<ParamArray>(); }
  // An array with room for `values` elements in its own allocation.
  static std::shared_ptr<ParamArray> Create(std::size_t values);

  // Only Create(values) can make the key; the constructor runs on the block std::allocate_shared made.
  class RoomKey {
    friend class ParamArray;
    RoomKey() = default;
  };
  ParamArray(RoomKey, InlineRoom* const* room);

  void AddUtfString(std::string value) { Add(ParamValue::UtfString(std::move(value))); }
  void AddBool(bool value) { Add(ParamValue::Bool(value)); }
  void AddInt(std::int32_t value) { Add(ParamValue::Int(value)); }
  void AddLong(std::int64_t value) { Add(ParamValue::Long(value)); }
  void AddDouble(double value) { Add(ParamValue::Double(value)); }
  void AddParamObject(std::shared_ptr<ParamObject> value) { Add(ParamValue::Object(std::move(value))); }
  void AddParamArray(std::shared_ptr<ParamArray> value) { Add(ParamValue::Array(std::move(value))); }
  void AddNull() { Add(ParamValue::Null()); }
  void Add(ParamValue value) { values_.push_back(std::move(value)); }

  std::size_t Size() const { return values_.size(); }
  bool Empty() const { return values_.empty(); }
  // The type at index, or empty when out of range.
  std::optional<ValueType> TypeAt(std::size_t index) const;
  bool IsNull(std::size_t index) const;

  const std::string& GetUtfString(std::size_t index) const {
    return Expect(index, ValueType::kUtfString).AsUtfString();
  }
  bool GetBool(std::size_t index) const { return Expect(index, ValueType::kBool).AsBool(); }
  std::int32_t GetInt(std::size_t index) const { return Expect(index, ValueType::kInt).AsInt(); }
  std::int64_t GetLong(std::size_t index) const { return Expect(index, ValueType::kLong).AsLong(); }
  double GetDouble(std::size_t index) const { return Expect(index, ValueType::kDouble).AsDouble(); }
  std::shared_ptr<ParamObject> GetParamObject(std::size_t index) const {
    return Expect(index, ValueType::kObject).AsObject();
  }
  std::shared_ptr<ParamArray> GetParamArray(std::size_t index) const {
    return Expect(index, ValueType::kArray).AsArray();
  }
  const ParamValue& Get(std::size_t index) const;
  const ParamValue& Expect(std::size_t index, ValueType type) const;

  void Reserve(std::size_t n) { values_.reserve(n); }
  void Clear() { values_.clear(); }
  const ValueList& Values() const { return values_; }
  auto begin() const { return values_.begin(); }
  auto end() const { return values_.end(); }

  std::string ToString() const;

  friend bool operator==(const ParamArray& a, const ParamArray& b) { return a.values_ == b.values_; }

 private:
  friend class Decoder;
  ParamValue& AppendSlot() { return values_.emplace_back(); }

  ValueList values_;
};

}  // namespace protocol
