#pragma once
#include <functional>

#include "client/ecs/NetworkContext.h"
#include "platform/engine/Component.h"

class PendingRequestItemView;

// The list of pending transfers the player sent or received, fetched each time it opens; answers come
// back as "coin_transfer_result".
class PendingRequests final : public engine::Component,
                              public IAnyArrayVarListener,
                              public IAnyObjectVarListener {
 public:
  engine::Object* Panel = nullptr;
  engine::Object* Container = nullptr;
  std::function<PendingRequestItemView&(engine::Object& container)> rowTemplate;
  engine::Object* emptyNote = nullptr;  // shown while the list has no rows

  void OnTransferButtonClick();
  void Close();

  void OnAnyArrayVar(NetworkEntity* entity, const std::string& name, const ParamArrayPtr& value) override;
  void OnAnyObjectVar(NetworkEntity* entity, const std::string& key, const ParamObjectPtr& value) override;

 protected:
  void Start() override;
};
