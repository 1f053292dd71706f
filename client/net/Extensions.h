#pragma once
#include <string>

#include "client/net/CommandType.h"

namespace engine {
class Object;
}

struct Extensions {
  // The command's wire name; the empty string for a value that is no member.
  static std::string GetDescription(CommandType commandType);
  // Destroys every child of a screen container (the rows of a list) and returns the container.
  static engine::Object& Clear(engine::Object& container);
};
