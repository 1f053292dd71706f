/*
 * Paints the table's pictures in code and keeps them on one inactive holder object. `Of` returns
 * an existing `TableArt` when the search finds one; otherwise it creates the holder, marks it to
 * be kept across loads and runs `Paint` before returning, so a caller never receives a set that
 * has not been painted.
 */
#include "client/table_ui/TableArt.h"

#include <chrono>

#include "client/table_ui/PicturePainter.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Renderer.h"

TableArt& TableArt::Of(engine::Engine& engine) {
  const auto found = engine.FindAllOfType<TableArt>();
  if (!found.empty()) return *found.front();
  engine::Object& holder = engine.CreateObject("TableArt");
  holder.SetHiddenFromTree(true);
  holder.SetActive(false);
  engine.KeepAcrossLoads(holder);
  auto& art = holder.AddComponent<TableArt>();
  art.Paint(engine);
  return art;
}

void TableArt::Paint(engine::Engine& engine) {
  const auto started = std::chrono::steady_clock::now();
  SDL_Renderer* renderer = engine.GetRenderer().Get();
  deck.cards.clear();
  deck.cards.reserve(52);
  // Suits form the outer loop, so a card sits at index suit * 13 + rank: suit 2 with rank 5 is
  // number 31 of 0 to 51.
  for (int s = 0; s < 4; ++s) {
    for (int r = 0; r < 13; ++r) {
      Card card;
      card.cardSuit = static_cast<CardSuitEnum>(s);
      card.cardRank = static_cast<CardRankEnum>(r);
      card.image = {PicturePainter::CardFace(renderer, engine.Fonts(), card.cardSuit, card.cardRank), {}};
      deck.cards.push_back(std::move(card));
    }
  }
  back = {PicturePainter::CardBack(renderer), {}};
  avatar = {PicturePainter::Avatar(renderer, 96), {}};
  crown = {PicturePainter::Crown(renderer, 40, 28), {}};
  tableTop = {PicturePainter::TableTop(renderer, 1280, 720), {}};
  dealers.clear();
  dealerChoices.clear();
  // Both lists grow in the same pass, so one index names the same dealer in each.
  for (int i = 0; i < PicturePainter::kDealerCount; ++i) {
    dealers.push_back({PicturePainter::Dealer(renderer, 96, i), {}});
    dealerChoices.push_back({PicturePainter::Dealer(renderer, kDealerChoiceSize, i), {}});
  }
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started)
          .count();
  engine::Log::Info("table pictures drawn in {} ms", ms);
}
