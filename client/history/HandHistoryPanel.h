#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "client/ecs/NetworkContext.h"
#include "client/history/HistoryHand.h"
#include "platform/engine/Component.h"

namespace engine {
class Button;
class Image;
class Label;
class Object;
}  // namespace engine

// The hand history: a player's last hands, or the table's, newest first, a page of rows at a time. Each
// row shows the table and hand, when it ended, the pot, every seat with its cards (faces where they were
// shown at the result, backs where not) and what it won or lost, and how the hand's shuffle proof fared:
// verified against what this client saw at the table, unchecked (the proof holds, but this client did
// not see the commitment before the deal) or failed, which also raises a warning.
class HandHistoryPanel final : public engine::Component, public IAnyObjectVarListener {
 public:
  static constexpr int kRowsPerPage = 4;
  static constexpr int kSeats = 5;
  static constexpr int kCards = 3;

  struct SeatView {
    engine::Object* root = nullptr;
    engine::Label* name = nullptr;
    engine::Label* net = nullptr;
    std::array<engine::Image*, kCards> cards{};
  };
  struct RowView {
    engine::Object* root = nullptr;
    engine::Label* title = nullptr;
    engine::Label* time = nullptr;
    engine::Label* pot = nullptr;
    engine::Image* mark = nullptr;
    engine::Label* markText = nullptr;
    std::array<SeatView, kSeats> seats;
  };

  // At the table both scopes can be asked for; in the lobby only the player's own.
  bool atTable = false;
  // Makes the dialog and sets the views below; run once, at the first Open.
  std::function<void(HandHistoryPanel&)> build;
  engine::Object* panel = nullptr;
  engine::Label* empty = nullptr;
  engine::Label* page = nullptr;
  engine::Button* previous = nullptr;
  engine::Button* next = nullptr;
  engine::Image* mineTab = nullptr;
  engine::Image* tableTab = nullptr;
  std::array<RowView, kRowsPerPage> rows;

  // Shows the panel and asks for the hands of "player" or "table".
  void Open(const std::string& scope);
  void Close();
  void Turn(int pages);

  void OnAnyObjectVar(NetworkEntity* entity, const std::string& key, const ParamObjectPtr& value) override;

  const std::vector<HistoryHand>& Hands() const { return hands_; }
  int Page() const { return page_; }

 private:
  void Show();
  void Fill(RowView& row, const HistoryHand& hand);

  std::string scope_ = "player";
  std::vector<HistoryHand> hands_;
  int page_ = 0;
  bool warned_ = false;
  bool built_ = false;
};
