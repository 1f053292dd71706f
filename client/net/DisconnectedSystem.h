#pragma once
#include "platform/ecs/Systems.h"

class Contexts;

// In the lobby and at the table: once the connection is gone (neither connected nor being made), hands a
// drop to the reconnect service, or loads "Login", once per pipeline, whose screen then says that the
// connection was lost and offers a retry.
class DisconnectedSystem final : public ecs::IExecuteSystem {
 public:
  explicit DisconnectedSystem(Contexts& contexts) : _contexts(contexts) {}
  void Execute() override;

 private:
  Contexts& _contexts;
  bool isLoadingScene = false;
  static constexpr int kFramesForReason = 30;
  int framesWithoutReason = 0;
};
