/*
 * Keeps the ads components in a single macro list, which AdsContext and AdsEventSystems expand
 * with their own X, so both work from the same rows.
 */
#pragma once
// The ads context's components, one row each, in index order (see TeenPattiComponentList.h).
#include "client/ecs/ComponentTypes.h"
#include "client/ecs/DestroyComponent.h"

// A row gives type name, accessor name, kind, event and any fields as (type, name) pairs. Each ANY
// row here has its listener row: VideoReady goes with AnyVideoReadyListener.
#define ADS_COMPONENTS(X)                                           \
  X(AdsRewarded, adsRewarded, FLAG, ANY)                            \
  X(AnyAdsRewardedListener, anyAdsRewardedListener, LISTENER, NONE) \
  X(AnyVideoReadyListener, anyVideoReadyListener, LISTENER, NONE)   \
  X(Config, config, UNIQUE, NONE, (AdsConfigPtr, value))            \
  X(Destroy, destroy, SHARED_FLAG, NONE)                            \
  X(RewardedReady, rewardedReady, UNIQUE_FLAG, NONE)                \
  X(ShowRewardedVideo, showRewardedVideo, FLAG, NONE)               \
  X(ShowVideo, showVideo, FLAG, NONE)                               \
  X(VideoReady, videoReady, UNIQUE_FLAG, ANY)
