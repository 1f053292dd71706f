#pragma once
#include <memory>

#include "client/lobby/PlayerRankDetail.h"
#include "client/services/language/ILocalisedView.h"
#include "platform/engine/Color.h"
#include "platform/engine/Component.h"

namespace engine {
class Image;
class Label;
class WebRequest;
}  // namespace engine

// One ranking row: picture, name, rank and reward; the player's own row in its own colour.
class PlayerRankView final : public engine::Component, public ILocalisedView {
 public:
  engine::Image* imgProfile = nullptr;
  engine::Label* playerName = nullptr;
  engine::Label* playerRank = nullptr;
  engine::Label* playerReward = nullptr;
  engine::Image* background = nullptr;
  engine::Label* initial = nullptr;  // the name's first letter, on the picture until one is downloaded
  engine::Color meUserColor = engine::Color::Rgb(0x8a6a12);
  engine::Color otherUserColor = engine::Color::Rgb(0x14523a);

  void Bind(const PlayerRank& rank);
  void Relabel() override;

 protected:
  void OnDestroy() override;

 private:
  PlayerRank rank_;
  std::shared_ptr<engine::WebRequest> request_;
};
