#pragma once
#include <string>

#include "client/net/CommandType.h"

struct Extensions {
  // The command's wire name; the empty string for a value that is no member.
  static std::string GetDescription(CommandType commandType);
};
