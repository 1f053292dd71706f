#pragma once
#include <vector>

#include "client/ecs/TeenPattiContext.h"
#include "platform/ecs/ReactiveSystem.h"
#include "protocol/Commands.h"

class Contexts;

// Sends the table-join request once the player has picked a boot amount, entered a referral code or asked
// for a private table of his own. The requests go straight to the zone: no token, no room. A join asked
// for in the lobby waits on its entity for the table's pipeline, which sends it when it starts.
class JoinRoomSystem final : public ecs::ReactiveSystem<TeenPattiEntity>, public ecs::IInitializeSystem {
 public:
  static constexpr const char* ReqJoin = protocol::request::kJoinTeenPatti.data();
  static constexpr const char* ReqJoinTeenpattiByReferral =
      protocol::request::kJoinTeenPattiByReferral.data();

  explicit JoinRoomSystem(Contexts& contexts);

  void Initialize() override;

 protected:
  bool Filter(TeenPattiEntity* entity) override {
    return entity->hasBootAmountSelected() || entity->hasReferralCodeCommand() ||
           entity->hasPrivateTableCommand();
  }
  void Execute(std::vector<TeenPattiEntity*>& entities) override;

 private:
  Contexts& _contexts;
};
