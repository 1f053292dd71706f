#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "protocol/ParamValue.h"
#include "protocol/ValueType.h"

namespace netlib {

// A named typed value kept by the server for a room or a user. The client's copy is replaced, not mutated,
// when the server changes it, so a holder of an old shared_ptr keeps the old value; the one local change is
// SetNull, which a client uses to forget a departed user's values.
class Variable {
 public:
  Variable(std::string name, protocol::ParamValue value) : name_(std::move(name)), value_(std::move(value)) {}
  virtual ~Variable() = default;

  const std::string& Name() const { return name_; }
  protocol::ValueType Type() const { return value_.Type(); }
  bool IsNull() const { return value_.IsNull(); }
  const protocol::ParamValue& Value() const { return value_; }

  // Strict getters: a ParamError when the value holds another type (or is null).
  bool GetBoolValue() const { return value_.AsBool(); }
  std::int32_t GetIntValue() const { return value_.AsInt(); }
  std::int64_t GetLongValue() const { return value_.AsLong(); }
  double GetDoubleValue() const { return value_.AsDouble(); }
  const std::string& GetStringValue() const { return value_.AsUtfString(); }
  std::shared_ptr<protocol::ParamObject> GetParamObjectValue() const { return value_.AsObject(); }
  std::shared_ptr<protocol::ParamArray> GetParamArrayValue() const { return value_.AsArray(); }

  // Local only: the value becomes null ("none"); the server is not told.
  void SetNull() { value_ = protocol::ParamValue::Null(); }

  // The value as log text (strings unquoted), e.g. for "Unhandled Variable [Name:x, Value:y]".
  std::string ValueText() const {
    if (const std::string* s = value_.TryUtfString()) return *s;
    return value_.ToString();
  }

 private:
  std::string name_;
  protocol::ParamValue value_;
};

}  // namespace netlib
