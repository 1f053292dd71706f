#include "client/table_ui/AmountFlight.h"

#include "client/table_ui/ChipAmount.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Label.h"
#include "platform/engine/Object.h"
#include "platform/engine/Tweens.h"

engine::Object* FlyAmount(engine::Object* amountTemplate, engine::Object& parent, const engine::Object& from,
                          const engine::Object& to, std::int64_t amount, float seconds) {
  if (amountTemplate == nullptr) return nullptr;
  engine::Engine& engine = parent.GetEngine();
  engine::Object& copy = engine.Instantiate(*amountTemplate, &parent);
  copy.SetActive(true);
  copy.SetWorldPosition(from.WorldPosition());
  if (auto* label = copy.GetComponentInChildren<engine::Label>()) label->SetText(ChipAmount(amount));
  engine.GetTweens().Move(copy, to.WorldPosition(), seconds).OnComplete([&copy] {
    copy.GetEngine().Destroy(copy);
  });
  return &copy;
}
