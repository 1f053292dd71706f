#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "client/ecs/NetworkContext.h"
#include "client/net/BootAmount.h"
#include "platform/engine/Component.h"

class CustomToggle;
namespace engine {
class Button;
class Label;
class Object;
class TextInput;
}  // namespace engine

// The lobby's private tables: pick a boot from the server's boots, say whether bots may sit, and create
// a table of your own; or type a friend's table code and join it. Either way the table scene opens and
// sends the join as it starts, so its answer reaches the table.
class PrivateTablePanel final : public engine::Component, public IAnyObjectVarListener {
 public:
  engine::Object* panel = nullptr;
  engine::Label* txtBoot = nullptr;
  engine::Button* btnCreate = nullptr;
  CustomToggle* botsToggle = nullptr;
  engine::TextInput* inputCode = nullptr;

  // Shows the panel and asks the server for its boots (the choice starts at the smallest).
  void Open();
  void Close();
  // Moves the boot choice by `step` places, within the server's boots.
  void Step(int step);
  void Create();
  void JoinByCode();

  const std::vector<BootAmount>& Boots() const { return boots_; }
  std::int64_t ChosenBoot() const;

  void OnAnyObjectVar(NetworkEntity* entity, const std::string& key, const ParamObjectPtr& value) override;

 protected:
  void Awake() override;

 private:
  void Refresh();

  std::vector<BootAmount> boots_;
  std::size_t chosen_ = 0;
};
