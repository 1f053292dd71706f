/*
 * Sends one fetch request per rewarded entity, then marks that entity for destruction so the same
 * reward is not asked for again.
 */
#include "client/ads/AdsRewardedSystem.h"

#include "client/ecs/Contexts.h"
#include "client/net/NetworkExtension.h"

AdsRewardedSystem::AdsRewardedSystem(Contexts& contexts)
    : ReactiveSystem(contexts.ads.CreateCollector(AdsMatcher::AdsRewarded())), _contexts(contexts) {}

void AdsRewardedSystem::Execute(std::vector<AdsEntity*>& entities) {
  for (AdsEntity* e : entities) {
    NetworkExtension::VideoFetchRequest(_contexts.network, true);
    e->isDestroy(true);
  }
}
