#pragma once

#include <memory>
#include <vector>

#include "protocol/ParamObject.h"
#include "server/table/TableValue.h"

namespace server::game {

// The engine's values as wire parameters, each with its own wire type.
std::shared_ptr<protocol::ParamObject> ToParams(const std::vector<TableVariable>& variables);

}  // namespace server::game
