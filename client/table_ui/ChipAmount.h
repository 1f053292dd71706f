#pragma once
#include <cstdint>
#include <string>

// "<sprite=0> 12,345": the chip icon, a blank and the amount grouped in thousands; the text of the
// stepper and of every amount flying across the table.
std::string ChipAmount(std::int64_t amount);
// "<sprite=0> 12345": the same with plain digits (the tip chips).
std::string ChipAmountPlain(std::int64_t amount);
