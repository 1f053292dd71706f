#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/net/BaseResponse.h"
#include "client/net/BootAmount.h"
#include "platform/engine/Log.h"
#include "protocol/ParamObject.h"

// The stakes of a "fetch_boot_amounts" answer: its "value" text, a JSON array of boots. An answer
// without that text or with one that cannot be read logs why and gives nothing.
inline std::optional<std::vector<BootAmount>> ReadBootAmounts(
    const std::shared_ptr<protocol::ParamObject>& value) {
  const std::string* text = value ? value->FindUtfString("value") : nullptr;
  if (text == nullptr) {
    engine::Log::Error("The boot amounts carry no \"value\" text");
    return std::nullopt;
  }
  std::string error;
  auto boots = ReadJsonArray<std::vector<BootAmount>>(*text, "the boot amounts", &error);
  if (!boots) engine::Log::Error("{}", error);
  return boots;
}
