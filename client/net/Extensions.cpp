#include "client/net/Extensions.h"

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
