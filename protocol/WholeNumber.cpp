#include "protocol/WholeNumber.h"

#include <cmath>

namespace protocol {

std::optional<std::int64_t> WholeNumber(const ParamValue& value) {
  switch (value.Type()) {
    case ValueType::kInt:
      return value.AsInt();
    case ValueType::kLong:
      return value.AsLong();
    case ValueType::kDouble: {
      const double d = std::trunc(value.AsDouble());
      // [-2^63, 2^63) holds every int64; both bounds are exact doubles. NaN fails both comparisons.
      if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) return std::nullopt;
      return static_cast<std::int64_t>(d);
    }
    default:
      return std::nullopt;
  }
}

}  // namespace protocol
