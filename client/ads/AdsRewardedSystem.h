#pragma once
#include <vector>

#include "client/ecs/AdsContext.h"
#include "platform/ecs/ReactiveSystem.h"

class Contexts;

// A watched rewarded video becomes a "video_fetch" with "is-video-seen" true to "The Lobby": the
// server decides whether it pays and answers with the amounts, which AdsUiController shows.
class AdsRewardedSystem final : public ecs::ReactiveSystem<AdsEntity> {
 public:
  explicit AdsRewardedSystem(Contexts& contexts);

 protected:
  bool Filter(AdsEntity* entity) override { return entity->isAdsRewarded(); }
  void Execute(std::vector<AdsEntity*>& entities) override;

 private:
  Contexts& _contexts;
};
