#pragma once
#include "client/ecs/NetworkContext.h"
#include "platform/engine/Component.h"

class TextSetter;

// The player's display name from each "fetch_profile" answer (empty when the answer has none).
class UserNameTextBinder final : public engine::Component, public IAnyObjectVarListener {
 public:
  TextSetter* text = nullptr;

  void OnAnyObjectVar(NetworkEntity* entity, const std::string& key, const ParamObjectPtr& value) override;

 protected:
  void Start() override;
};
