#pragma once
#include <optional>
#include <string>

#include "client/ecs/ComponentTypes.h"
#include "client/net/CommandType.h"

class Contexts;
class IdTokenProvider;

// The one way features send commands: the token is fetched, stamped under "token", and the command
// becomes a network entity that ObjectMessageSendSystem sends in a coming pass.
class NetworkEntityService {
 public:
  static NetworkEntityService& singleton();

  // Given by the lobby and table scenes when they start.
  void SetContexts(Contexts& contexts) { _contexts = &contexts; }
  Contexts* contexts() const { return _contexts; }
  // Set by the authentication manager; without one, commands are dropped with a log line.
  void SetTokenProvider(IdTokenProvider* provider) { _tokens = provider; }
  IdTokenProvider* tokenProvider() const { return _tokens; }

  // Returns at once; the entity is made on the frame thread once the token arrives. `roomName` is
  // "The Lobby" for lobby commands, none for table actions (they go to the last joined room).
  void CreateObjectMessageEntity(CommandType commandType, ParamObjectPtr message = nullptr,
                                 std::optional<std::string> roomName = std::nullopt);

 private:
  Contexts* _contexts = nullptr;
  IdTokenProvider* _tokens = nullptr;
};
