/*
 * Supplies the carousel control with cells: Start installs the callbacks that make, fill and place
 * them, and UpdateData swaps the list they read.
 */
#include "client/lobby/GameScrollView.h"

#include "client/lobby/GameCell.h"
#include "platform/engine/Carousel.h"
#include "platform/engine/Object.h"

void GameScrollView::Start() {
  if (carousel == nullptr) return;
  carousel->makeCell = [this](engine::Object& parent) -> engine::Object& {
    GameCell& cell = cellTemplate(parent);
    cell.UpdatePosition(0);
    return cell.GetObject();
  };
  carousel->bindCell = [this](engine::Object& cell, int index) {
    // An index outside the list leaves the cell as it was.
    if (auto* c = cell.GetComponent<GameCell>(); c && index >= 0 && index < static_cast<int>(items_.size()))
      c->UpdateContent(items_[static_cast<std::size_t>(index)]);
  };
  carousel->placeCell = [](engine::Object& cell, float position) {
    if (auto* c = cell.GetComponent<GameCell>()) c->UpdatePosition(position);
  };
}

void GameScrollView::UpdateData(std::vector<Contests> list) {
  // Stored before the carousel is told, because bindCell reads `items_`.
  items_ = std::move(list);
  if (carousel == nullptr) return;
  carousel->SetItemCount(static_cast<int>(items_.size()));
  carousel->Refresh();
}
