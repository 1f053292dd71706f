#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// Room for the text of any amount with its prefix, so that texts shown every hand are made without the heap.
using ChipTextBuffer = std::array<char, 64>;
// `prefix` and the amount grouped in thousands ("₹ -1,234,567"), written into `buffer`; a prefix longer
// than the buffer's spare room is cut.
std::string_view FormatChips(ChipTextBuffer& buffer, std::string_view prefix, std::int64_t amount);
// "<sprite=0> 12,345": the chip icon, a blank and the amount grouped in thousands; the text of the
// stepper, the pot and every amount flying across the table.
std::string_view FormatChipAmount(ChipTextBuffer& buffer, std::int64_t amount);
std::string ChipAmount(std::int64_t amount);
// "<sprite=0> 12345": the same with plain digits (the tip chips).
std::string ChipAmountPlain(std::int64_t amount);
