#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "protocol/ValueType.h"
#include "protocol/fwd.h"

namespace protocol {

// One typed value of the wire. The type is part of the value: an int 5, a long 5 and a double 5.0 are three
// different values and stay so through encode and decode.
class ParamValue {
 public:
  using Storage = std::variant<std::monostate, bool, std::int32_t, std::int64_t, double, std::string,
                               std::shared_ptr<ParamObject>, std::shared_ptr<ParamArray>>;

  ParamValue() = default;
  static ParamValue Null() { return ParamValue(); }
  static ParamValue Bool(bool v) { return ParamValue(Storage(std::in_place_index<1>, v)); }
  static ParamValue Int(std::int32_t v) { return ParamValue(Storage(std::in_place_index<2>, v)); }
  static ParamValue Long(std::int64_t v) { return ParamValue(Storage(std::in_place_index<3>, v)); }
  static ParamValue Double(double v) { return ParamValue(Storage(std::in_place_index<4>, v)); }
  static ParamValue UtfString(std::string v) {
    return ParamValue(Storage(std::in_place_index<5>, std::move(v)));
  }
  // A null pointer makes a null value, so a value never holds a dangling "object".
  static ParamValue Object(std::shared_ptr<ParamObject> v);
  static ParamValue Array(std::shared_ptr<ParamArray> v);

  ValueType Type() const { return static_cast<ValueType>(storage_.index()); }
  bool IsNull() const { return storage_.index() == 0; }

  // Checked access: a ParamError names the expected and the held type.
  bool AsBool() const;
  std::int32_t AsInt() const;
  std::int64_t AsLong() const;
  double AsDouble() const;
  const std::string& AsUtfString() const;
  const std::shared_ptr<ParamObject>& AsObject() const;
  const std::shared_ptr<ParamArray>& AsArray() const;

  // Unchecked-type access: empty when the value holds another type.
  std::optional<bool> TryBool() const;
  std::optional<std::int32_t> TryInt() const;
  std::optional<std::int64_t> TryLong() const;
  std::optional<double> TryDouble() const;
  const std::string* TryUtfString() const { return std::get_if<std::string>(&storage_); }
  std::shared_ptr<ParamObject> TryObject() const;
  std::shared_ptr<ParamArray> TryArray() const;

  const Storage& Raw() const { return storage_; }

  // Short text for logs; the content of nested objects is shown, keys that hold secrets are masked.
  std::string ToString() const;

  // Deep comparison (nested objects and arrays by content).
  friend bool operator==(const ParamValue& a, const ParamValue& b);

 private:
  friend class Decoder;  // fills values in place
  explicit ParamValue(Storage s) : storage_(std::move(s)) {}
  [[noreturn]] void ThrowType(ValueType expected) const;

  Storage storage_;
};

}  // namespace protocol
