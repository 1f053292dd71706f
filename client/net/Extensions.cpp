#include "client/net/Extensions.h"

#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"

std::string Extensions::GetDescription(CommandType commandType) {
  switch (commandType) {
#define X(Member, Value, Wire) \
  case CommandType::Member:    \
    return Wire;
    TP_COMMAND_TYPES(X)
#undef X
  }
  return {};
}

engine::Object& Extensions::Clear(engine::Object& container) {
  // A copy: destroying detaches the children at the end of the frame, not while we walk the list.
  const std::vector<engine::Object*> children = container.Children();
  for (engine::Object* child : children)
    container.GetEngine().Destroy(*child);
  return container;
}
