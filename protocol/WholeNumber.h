#pragma once

#include <cstdint>
#include <optional>

#include "protocol/ParamValue.h"

namespace protocol {

// A whole number however the peer typed it: an int32 or int64 as it is; a double truncated toward zero.
// Not a number: NaN, an infinity, a double whose truncation lies outside int64, and every other type.
// Callers check their own bounds (a boot above zero, an offset clamped to the real time zones).
std::optional<std::int64_t> WholeNumber(const ParamValue& value);

}  // namespace protocol
