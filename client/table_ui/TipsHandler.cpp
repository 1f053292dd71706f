/*
 * At start, replaces whatever `Container` holds with one labelled chip per entry in `tips`, in the
 * same order.
 */
#include "client/table_ui/TipsHandler.h"

#include <vector>

#include "client/table_ui/ChipAmount.h"
#include "platform/engine/Button.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Label.h"
#include "platform/engine/Object.h"

void TipsHandler::Start() {
  if (Container == nullptr || chipTemplate == nullptr) return;
  engine::Engine& engine = GetEngine();
  // The list is copied first, so destroying children cannot disturb the loop over them.
  const std::vector<engine::Object*> old = Container->Children();
  for (engine::Object* child : old)
    engine.Destroy(*child);
  for (std::size_t i = 0; i < tips.size(); ++i) {
    engine::Object& chip = engine.Instantiate(*chipTemplate, Container);
    chip.SetName("Tip" + std::to_string(i));
    chip.SetActive(true);
    if (auto* label = chip.GetComponentInChildren<engine::Label>()) label->SetText(ChipAmountPlain(tips[i]));
    if (auto* button = chip.GetComponentInChildren<engine::Button>()) {
      // Listeners the copy may have brought from the template are dropped, and an empty one takes
      // their place, so tapping a chip does nothing.
      button->onClick.RemoveAllListeners();
      button->onClick.AddListener([] {});
    }
  }
}
