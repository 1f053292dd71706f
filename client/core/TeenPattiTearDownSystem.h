#pragma once
#include "platform/ecs/Group.h"
#include "platform/ecs/Systems.h"

class Contexts;

// Table scene: destroys the network listener entities, then empties and resets the table context,
// so that the next table scene starts from nothing and can set its unique components again.
class TeenPattiTearDownSystem final : public ecs::ITearDownSystem {
 public:
  explicit TeenPattiTearDownSystem(Contexts& contexts);
  void TearDown() override;

 private:
  Contexts& _contexts;
  ecs::Group& _listeners;
};
