/*
 * Pins the conversion of a ParamValue to a 64-bit integer through one table: ints, longs and
 * doubles within range give a number, and everything else listed gives an empty optional.
 */
#include "protocol/WholeNumber.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace protocol {
namespace {

struct Case {
  const char* what;
  ParamValue value;
  std::optional<std::int64_t> expected;
};

TEST(WholeNumberTest, OneRuleForEveryWidthFractionAndNonNumber) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  // 9007199254740993 is 2^53 + 1, which a detour through double would change. The upper bound is
  // exclusive: 2^63 is one more than the largest int64, and the double just below it is 2^63 -
  // 1024. The lower bound is inclusive, since -2^63 fits exactly.
  const Case cases[] = {
      {"int32", ParamValue::Int(-7), -7},
      {"int32 extreme", ParamValue::Int(std::numeric_limits<std::int32_t>::min()), -2147483648LL},
      {"int64 beyond double precision", ParamValue::Long(9007199254740993LL), 9007199254740993LL},
      {"int64 extremes", ParamValue::Long(kMin), kMin},
      {"whole double", ParamValue::Double(2500.0), 2500},
      {"fraction truncated toward zero", ParamValue::Double(2500.9), 2500},
      {"negative fraction truncated toward zero", ParamValue::Double(-2.7), -2},
      {"a fraction of zero", ParamValue::Double(-0.5), 0},
      {"largest double below 2^63", ParamValue::Double(std::nextafter(9223372036854775808.0, 0.0)),
       9223372036854774784LL},
      {"-2^63 is exact", ParamValue::Double(-9223372036854775808.0), kMin},
      {"2^63 is out of range", ParamValue::Double(9223372036854775808.0), std::nullopt},
      {"below -2^63", ParamValue::Double(-1e19), std::nullopt},
      {"NaN", ParamValue::Double(kNaN), std::nullopt},
      {"infinity", ParamValue::Double(kInf), std::nullopt},
      {"minus infinity", ParamValue::Double(-kInf), std::nullopt},
      {"a string of digits", ParamValue::UtfString("12"), std::nullopt},
      {"a bool", ParamValue::Bool(true), std::nullopt},
      {"null", ParamValue::Null(), std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WholeNumber(c.value), c.expected) << c.what;
}

}  // namespace
}  // namespace protocol
