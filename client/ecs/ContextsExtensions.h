#pragma once
#include <string_view>

class TeenPattiContext;
class TeenPattiEntity;

struct ContextsExtensions {
  // The player entity of a server user id (written in decimal), or none.
  static TeenPattiEntity* GetEntityWithPlayerId(TeenPattiContext& context, std::string_view Value);
};
