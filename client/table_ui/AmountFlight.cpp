/*
 * Flies a chip amount from one object to another with a recycled copy of the popup template. A
 * copy leaves the idle list when a flight starts and returns when its tween completes, so one copy
 * never serves two flights at once.
 */
#include "client/table_ui/AmountFlight.h"

#include "client/table_ui/ChipAmount.h"
#include "client/table_ui/TeenPattiConfigs.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Label.h"
#include "platform/engine/Object.h"
#include "platform/engine/Tweens.h"

engine::Object* FlyAmount(TeenPattiConfigs& configs, engine::Object& parent, const engine::Object& from,
                          const engine::Object& to, std::int64_t amount, float seconds) {
  if (configs.bootAmountPopup == nullptr) return nullptr;
  engine::Engine& engine = parent.GetEngine();
  engine::Object* copy = nullptr;
  while (copy == nullptr && !configs.idleAmountPopups.empty()) {
    copy = configs.idleAmountPopups.back();
    configs.idleAmountPopups.pop_back();
    // An idle copy may have been marked for destruction meanwhile; it is dropped and the next one
    // tried.
    if (copy->PendingDestroy()) copy = nullptr;
  }
  if (copy != nullptr) {
    copy->SetParent(&parent);
  } else {
    copy = &engine.Instantiate(*configs.bootAmountPopup, &parent);
  }
  copy->SetActive(true);
  copy->SetWorldPosition(from.WorldPosition());
  ChipTextBuffer text;
  if (auto* label = copy->GetComponentInChildren<engine::Label>())
    label->SetText(FormatChipAmount(text, amount));
  // The callback runs after this function has returned, so `configs` must outlive the flight.
  TeenPattiConfigs* pool = &configs;
  // The target position is read once here; a target that moves later is not followed.
  engine.GetTweens().Move(*copy, to.WorldPosition(), seconds).OnComplete([copy, pool] {
    copy->SetActive(false);
    pool->idleAmountPopups.push_back(copy);
  });
  // The caller's pointer stays good for this flight only: after arrival the same object may carry
  // another amount.
  return copy;
}
