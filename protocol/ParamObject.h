#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "protocol/InlineRoom.h"
#include "protocol/ParamValue.h"
#include "protocol/fwd.h"

namespace protocol {

// A typed key/value object: every extension payload, every variable list and every message body is one.
// Keys are UTF strings, kept in the order they were first put (putting an existing key replaces its value in
// place). Lookups are linear: payloads hold a few dozen keys at most, and a flat vector beats a hash map
// there.
//
// Getters are strict: GetInt on a key that holds a double throws ParamError, as does a missing key. Use
// ContainsKey / TypeOf, or the Find* variants, where a key may legitimately be absent.
class ParamObject {
 public:
  using Entry = std::pair<std::string, ParamValue>;
  using EntryList = std::vector<Entry, InlineRoomAllocator<Entry>>;

  ParamObject() = default;
  ParamObject(const ParamObject&) = default;
  ParamObject& operator=(const ParamObject&) = default;
  // A moved object's entries leave an inline room element by element, so the room stays with its block.
  ParamObject(ParamObject&& other) : entries_(std::move(other.entries_), InlineRoomAllocator<Entry>()) {}
  ParamObject& operator=(ParamObject&&) = default;

  static std::shared_ptr<ParamObject> Create() { return std::make_shared<ParamObject>(); }
  // An object with room for `entries` keys in its own allocation: one allocation instead of two while it
  // holds no more than that.
  static std::shared_ptr<ParamObject> Create(std::size_t entries);

  // Only Create(entries) can make the key; the constructor runs on the block std::allocate_shared made.
  class RoomKey {
    friend class ParamObject;
    RoomKey() = default;
  };
  ParamObject(RoomKey, InlineRoom* const* room);

  void PutUtfString(std::string_view key, std::string value) {
    Put(key, ParamValue::UtfString(std::move(value)));
  }
  void PutBool(std::string_view key, bool value) { Put(key, ParamValue::Bool(value)); }
  void PutInt(std::string_view key, std::int32_t value) { Put(key, ParamValue::Int(value)); }
  void PutLong(std::string_view key, std::int64_t value) { Put(key, ParamValue::Long(value)); }
  void PutDouble(std::string_view key, double value) { Put(key, ParamValue::Double(value)); }
  void PutParamObject(std::string_view key, std::shared_ptr<ParamObject> value) {
    Put(key, ParamValue::Object(std::move(value)));
  }
  void PutParamArray(std::string_view key, std::shared_ptr<ParamArray> value) {
    Put(key, ParamValue::Array(std::move(value)));
  }
  void PutNull(std::string_view key) { Put(key, ParamValue::Null()); }
  void Put(std::string_view key, ParamValue value);

  bool ContainsKey(std::string_view key) const { return Find(key) != nullptr; }
  // The type held under key, or empty when the key is absent.
  std::optional<ValueType> TypeOf(std::string_view key) const;
  // True when the key is present and holds null.
  bool IsNull(std::string_view key) const;

  const std::string& GetUtfString(std::string_view key) const {
    return Expect(key, ValueType::kUtfString).AsUtfString();
  }
  bool GetBool(std::string_view key) const { return Expect(key, ValueType::kBool).AsBool(); }
  std::int32_t GetInt(std::string_view key) const { return Expect(key, ValueType::kInt).AsInt(); }
  std::int64_t GetLong(std::string_view key) const { return Expect(key, ValueType::kLong).AsLong(); }
  double GetDouble(std::string_view key) const { return Expect(key, ValueType::kDouble).AsDouble(); }
  std::shared_ptr<ParamObject> GetParamObject(std::string_view key) const {
    return Expect(key, ValueType::kObject).AsObject();
  }
  std::shared_ptr<ParamArray> GetParamArray(std::string_view key) const {
    return Expect(key, ValueType::kArray).AsArray();
  }
  // The value under key; throws ParamError when absent.
  const ParamValue& Get(std::string_view key) const;
  // The value under key when it holds `type`; otherwise a ParamError naming the key and both types.
  const ParamValue& Expect(std::string_view key, ValueType type) const;

  // Empty when the key is absent or holds another type.
  const std::string* FindUtfString(std::string_view key) const;
  std::optional<bool> FindBool(std::string_view key) const;
  std::optional<std::int32_t> FindInt(std::string_view key) const;
  std::optional<std::int64_t> FindLong(std::string_view key) const;
  std::optional<double> FindDouble(std::string_view key) const;
  std::shared_ptr<ParamObject> FindParamObject(std::string_view key) const;
  std::shared_ptr<ParamArray> FindParamArray(std::string_view key) const;
  const ParamValue* Find(std::string_view key) const;

  bool Remove(std::string_view key);
  void Clear() { entries_.clear(); }
  void Reserve(std::size_t n) { entries_.reserve(n); }

  std::size_t Size() const { return entries_.size(); }
  bool Empty() const { return entries_.empty(); }
  std::vector<std::string> Keys() const;
  const EntryList& Entries() const { return entries_; }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

  // {"key": value, ...} for logs. Values of keys that carry credentials ("token", "password", ...) are
  // masked.
  std::string ToString() const;

  friend bool operator==(const ParamObject& a, const ParamObject& b) { return a.entries_ == b.entries_; }

 private:
  friend class Decoder;
  // For the decoder, which has already refused duplicates: appends a null value under key and returns it for
  // the decoder to fill in place.
  ParamValue& AppendSlot(std::string_view key) {
    return entries_
        .emplace_back(std::piecewise_construct, std::forward_as_tuple(key.data(), key.size()),
                      std::forward_as_tuple())
        .second;
  }

  EntryList entries_;
};

// True for keys whose values must never reach a log line.
bool IsSecretKey(std::string_view key);

}  // namespace protocol
