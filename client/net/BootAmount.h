#pragma once
#include <cstdint>

#include "platform/engine/JsonRecord.h"

// One table stake the server offers: its boot and the chips a player must hold to sit there.
struct BootAmount {
  std::int32_t boot = 0;
  std::int32_t coinsRequired = 0;
};
ENGINE_JSON_RECORD(BootAmount, boot, coinsRequired)
