#pragma once
#include "client/ecs/NetworkContext.h"
#include "platform/engine/Component.h"

namespace engine {
class Button;
class TextInput;
}  // namespace engine

// The chip transfer form: the receiver's user id, the sender's PIN and the amount. The server holds the
// request until the receiver answers it.
class SendPointsHandler final : public engine::Component, public IAnyObjectVarListener {
 public:
  engine::TextInput* InputUserId = nullptr;
  engine::TextInput* InputPin = nullptr;
  engine::TextInput* InputPoints = nullptr;
  engine::Button* ButtonSend = nullptr;
  engine::Object* form = nullptr;  // what closing the form hides

  void OnSendClick();
  void OnCancelClick();
  void ClearForm();
  void Open();

  void OnAnyObjectVar(NetworkEntity* entity, const std::string& key, const ParamObjectPtr& value) override;

 protected:
  void Start() override;
};
