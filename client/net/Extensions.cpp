#include "client/net/Extensions.h"

#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"

std::string Extensions::GetDescription(CommandType commandType) {
  switch (commandType) {
#define TP_X(member, wire, place) \
  case CommandType::member:       \
    return std::string(protocol::request::k##member);
    TP_PROTOCOL_ROOM_REQUESTS(TP_X)
#undef TP_X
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
