/*
 * Builds chip amounts as text in a buffer the caller supplies: prefix first, then the sign, then
 * the digits, which come out lowest first and are read back in reverse. The returned view points
 * into that buffer, so it is valid no longer than the buffer is.
 */
#include "client/table_ui/ChipAmount.h"

#include <algorithm>

namespace {
constexpr std::string_view kChip = "<sprite=0> ";
// The longest amount: a sign, 19 digits and 6 separators.
constexpr std::size_t kLongestAmount = 26;
}  // namespace

std::string_view FormatChips(ChipTextBuffer& buffer, std::string_view prefix, std::int64_t amount) {
  const std::size_t head = std::min(prefix.size(), buffer.size() - kLongestAmount);
  std::copy_n(prefix.begin(), head, buffer.begin());
  std::size_t at = head;
  const bool negative = amount < 0;
  // Negating in unsigned arithmetic also holds for the smallest int64, where -amount would
  // overflow.
  unsigned long long magnitude =
      negative ? 0ull - static_cast<unsigned long long>(amount) : static_cast<unsigned long long>(amount);
  char digits[20];
  std::size_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (negative) buffer[at++] = '-';
  for (std::size_t i = count; i > 0; --i) {
    buffer[at++] = digits[i - 1];
    // For 1234567 commas follow where 6 and 3 digits remain, giving 1,234,567.
    if (i > 1 && (i - 1) % 3 == 0) buffer[at++] = ',';
  }
  return std::string_view(buffer.data(), at);
}

std::string_view FormatChipAmount(ChipTextBuffer& buffer, std::int64_t amount) {
  return FormatChips(buffer, kChip, amount);
}

std::string ChipAmount(std::int64_t amount) {
  ChipTextBuffer buffer;
  return std::string(FormatChipAmount(buffer, amount));
}

std::string ChipAmountPlain(std::int64_t amount) {
  return std::string(kChip) + std::to_string(amount);
}
