#pragma once
#include "client/ecs/NetworkContext.h"
#include "platform/engine/Component.h"

class TextSetter;

// The player's chip balance, grouped ("12,500"), from every "chips" value.
class ChipsTextBinder final : public engine::Component, public IAnyLongVarListener {
 public:
  TextSetter* text = nullptr;

  void OnAnyLongVar(NetworkEntity* entity, const std::string& name, std::int64_t value) override;

 protected:
  void Start() override;
};
