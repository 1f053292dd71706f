#include "client/table_ui/PotPointsDisplaySystem.h"

#include "client/ecs/Contexts.h"
#include "client/table_ui/ChipAmount.h"
#include "platform/engine/Image.h"
#include "platform/engine/Label.h"
#include "platform/engine/Object.h"

namespace {
using M = TeenPattiMatcher;
using L = TeenPattiComponentsLookup;
}  // namespace

PotPointsDisplaySystem::PotPointsDisplaySystem(Contexts& contexts)
    : ReactiveSystem(
          contexts.teenPatti.CreateCollector({ecs::AddedOrRemoved(M::AllOf({L::Room, L::RoomPotAmount})),
                                              ecs::Added(M::GameOver()), ecs::Added(M::ResetGame())})),
      _contexts(contexts) {}

void PotPointsDisplaySystem::Execute(std::vector<TeenPattiEntity*>& entities) {
  TeenPattiContext& table = _contexts.teenPatti;
  engine::Label* pot = table.hasPotAmount() ? table.potAmount().value : nullptr;
  if (pot == nullptr) return;
  for (TeenPattiEntity* e : entities) {
    if (e->isRoom() && e->hasRoomPotAmount()) {
      // An empty pot (before the first hand, between hands) shows no pill at all. Only the pill and its
      // text go: the amounts flying to the pot fly inside it and stay seen.
      const std::int64_t amount = e->roomPotAmount().value;
      const bool shown = amount != 0;
      pot->SetEnabled(shown);
      if (auto* pill = pot->GetObject().GetComponent<engine::Image>()) pill->SetEnabled(shown);
      ChipTextBuffer text;
      pot->SetText(shown ? FormatChipAmount(text, amount) : std::string_view());
    }
    if (e->isGameOver()) pot->GetObject().SetActive(false);
    if (e->isResetGame()) pot->GetObject().SetActive(true);
  }
}
