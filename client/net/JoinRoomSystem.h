#pragma once
#include <vector>

#include "client/ecs/TeenPattiContext.h"
#include "platform/ecs/ReactiveSystem.h"
#include "protocol/Commands.h"

class Contexts;

// Sends the table-join request once the player has picked a boot amount or entered a referral code. The
// requests go straight to the zone: no token, no room.
class JoinRoomSystem final : public ecs::ReactiveSystem<TeenPattiEntity> {
 public:
  static constexpr const char* ReqJoin = protocol::request::kJoinTeenPatti.data();
  static constexpr const char* ReqJoinTeenpattiByReferral =
      protocol::request::kJoinTeenPattiByReferral.data();

  explicit JoinRoomSystem(Contexts& contexts);

 protected:
  bool Filter(TeenPattiEntity* entity) override {
    return entity->hasBootAmountSelected() || entity->hasReferralCodeCommand();
  }
  void Execute(std::vector<TeenPattiEntity*>& entities) override;

 private:
  Contexts& _contexts;
};
