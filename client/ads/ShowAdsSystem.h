#pragma once
#include <vector>

#include "client/ecs/AdsContext.h"
#include "platform/ecs/ReactiveSystem.h"

class Contexts;

// Turns the requests to show an advert into shows: an entity with ShowVideo shows the interstitial
// (also when it has ShowRewardedVideo too), else one with ShowRewardedVideo the rewarded video. An
// advert that is not loaded only logs; the request is consumed either way.
class ShowAdsSystem final : public ecs::ReactiveSystem<AdsEntity> {
 public:
  explicit ShowAdsSystem(Contexts& contexts);

 protected:
  bool Filter(AdsEntity*) override { return true; }
  void Execute(std::vector<AdsEntity*>& entities) override;
};
