/*
 * Turns a list of named engine values into one parameter object, choosing the put call from the
 * type each variant holds, so that 32-bit and 64-bit integers stay distinct on the wire.
 */
#include "server/game/WireValues.h"

#include <string>
#include <type_traits>

namespace server::game {

std::shared_ptr<protocol::ParamObject> ToParams(const std::vector<TableVariable>& variables) {
  auto params = protocol::ParamObject::Create();
  for (const auto& v : variables) {
    std::visit(
        [&](const auto& value) {
          using T = std::decay_t<decltype(value)>;
          if constexpr (std::is_same_v<T, bool>) {
            params->PutBool(v.name, value);
          } else if constexpr (std::is_same_v<T, std::int32_t>) {
            params->PutInt(v.name, value);
          } else if constexpr (std::is_same_v<T, std::int64_t>) {
            params->PutLong(v.name, value);
          } else if constexpr (std::is_same_v<T, double>) {
            params->PutDouble(v.name, value);
          } else {
            // Takes whatever no branch above matched, so a further alternative must convert to
            // this call's argument.
            params->PutUtfString(v.name, value);
          }
        },
        v.value);
  }
  return params;
}

}  // namespace server::game
