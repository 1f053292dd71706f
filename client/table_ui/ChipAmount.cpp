#include "client/table_ui/ChipAmount.h"

#include "client/table_ui/PlayerViewHolder.h"

namespace {
constexpr const char* kChip = "<sprite=0> ";
}

std::string ChipAmount(std::int64_t amount) {
  // The seats' grouping without their rupee sign.
  return kChip + PlayerViewHolder::ChipsText(amount).substr(std::string("₹ ").size());
}

std::string ChipAmountPlain(std::int64_t amount) {
  return kChip + std::to_string(amount);
}
