/*
 * Implements the tagged value on top of a variant whose index doubles as its ValueType. The enum's
 * order and the variant's alternatives must therefore change together, along with the fixed
 * indexes in the factories. As* methods throw on a type mismatch, while Try* methods return empty;
 * neither converts between numeric types. Printing and comparison recurse through nested objects
 * and arrays.
 */
#include "protocol/ParamValue.h"

#include <fmt/format.h>

#include "protocol/ParamArray.h"
#include "protocol/ParamError.h"
#include "protocol/ParamObject.h"

namespace protocol {

ParamValue ParamValue::Object(std::shared_ptr<ParamObject> v) {
  // ToString and operator== dereference the held pointer without a check, so a null pointer has to
  // become a null value here.
  if (!v) return Null();
  return ParamValue(Storage(std::in_place_index<6>, std::move(v)));
}

ParamValue ParamValue::Array(std::shared_ptr<ParamArray> v) {
  if (!v) return Null();
  return ParamValue(Storage(std::in_place_index<7>, std::move(v)));
}

// Being [[noreturn]], this lets the As* methods end without a return statement after the call.
void ParamValue::ThrowType(ValueType expected) const {
  throw ParamError(fmt::format("value is {}, not {}", ValueTypeName(Type()), ValueTypeName(expected)));
}

bool ParamValue::AsBool() const {
  if (auto p = std::get_if<bool>(&storage_)) return *p;
  ThrowType(ValueType::kBool);
}
std::int32_t ParamValue::AsInt() const {
  if (auto p = std::get_if<std::int32_t>(&storage_)) return *p;
  ThrowType(ValueType::kInt);
}
std::int64_t ParamValue::AsLong() const {
  if (auto p = std::get_if<std::int64_t>(&storage_)) return *p;
  ThrowType(ValueType::kLong);
}
double ParamValue::AsDouble() const {
  if (auto p = std::get_if<double>(&storage_)) return *p;
  ThrowType(ValueType::kDouble);
}
// The reference points into this value, so it must not be used after the value is reassigned or
// destroyed.
const std::string& ParamValue::AsUtfString() const {
  if (auto p = std::get_if<std::string>(&storage_)) return *p;
  ThrowType(ValueType::kUtfString);
}
const std::shared_ptr<ParamObject>& ParamValue::AsObject() const {
  if (auto p = std::get_if<std::shared_ptr<ParamObject>>(&storage_)) return *p;
  ThrowType(ValueType::kObject);
}
const std::shared_ptr<ParamArray>& ParamValue::AsArray() const {
  if (auto p = std::get_if<std::shared_ptr<ParamArray>>(&storage_)) return *p;
  ThrowType(ValueType::kArray);
}

std::optional<bool> ParamValue::TryBool() const {
  if (auto p = std::get_if<bool>(&storage_)) return *p;
  return std::nullopt;
}
std::optional<std::int32_t> ParamValue::TryInt() const {
  if (auto p = std::get_if<std::int32_t>(&storage_)) return *p;
  return std::nullopt;
}
std::optional<std::int64_t> ParamValue::TryLong() const {
  if (auto p = std::get_if<std::int64_t>(&storage_)) return *p;
  return std::nullopt;
}
std::optional<double> ParamValue::TryDouble() const {
  if (auto p = std::get_if<double>(&storage_)) return *p;
  return std::nullopt;
}
// Returns a shared owner, not a copy of the content: changes made through it show in this value,
// and the object outlives the value while the caller holds it.
std::shared_ptr<ParamObject> ParamValue::TryObject() const {
  if (auto p = std::get_if<std::shared_ptr<ParamObject>>(&storage_)) return *p;
  return nullptr;
}
std::shared_ptr<ParamArray> ParamValue::TryArray() const {
  if (auto p = std::get_if<std::shared_ptr<ParamArray>>(&storage_)) return *p;
  return nullptr;
}

// The type is not shown for numbers: an int 5 and a long 5 both print as 5. Strings get quotes,
// which sets the string "null" apart from a null value.
std::string ParamValue::ToString() const {
  switch (Type()) {
    case ValueType::kNull:
      return "null";
    case ValueType::kBool:
      return std::get<bool>(storage_) ? "true" : "false";
    case ValueType::kInt:
      return std::to_string(std::get<std::int32_t>(storage_));
    case ValueType::kLong:
      return std::to_string(std::get<std::int64_t>(storage_));
    case ValueType::kDouble:
      return fmt::format("{}", std::get<double>(storage_));
    case ValueType::kUtfString:
      return fmt::format("\"{}\"", std::get<std::string>(storage_));
    case ValueType::kObject:
      return std::get<std::shared_ptr<ParamObject>>(storage_)->ToString();
    case ValueType::kArray:
      return std::get<std::shared_ptr<ParamArray>>(storage_)->ToString();
  }
  // Reached just when the type matches none of the cases above.
  return "?";
}

bool operator==(const ParamValue& a, const ParamValue& b) {
  // Types come first, so an int 5 and a long 5 differ. It also ensures that AsObject and AsArray
  // below cannot throw for b.
  if (a.Type() != b.Type()) return false;
  switch (a.Type()) {
    case ValueType::kObject:
      // Comparing the variants directly would compare the pointers, and two separately built
      // objects with equal content would differ. Entries are compared in list order, so {"a": 1,
      // "b": 2} and {"b": 2, "a": 1} are unequal.
      return *a.AsObject() == *b.AsObject();
    case ValueType::kArray:
      return *a.AsArray() == *b.AsArray();
    default:
      // Two nulls are equal here, while a double NaN is unequal even to itself.
      return a.storage_ == b.storage_;
  }
}

}  // namespace protocol
