// The advertising SDK's reader of the advert server's manifests, for both formats, and the video
// button's reader of the server's "video_fetch" text: every input ends in an advert, a clear reason or
// a refused record, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "client/ads/VideoRewardsVM.h"
#include "platform/adsdk/AdFetch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const char* format : {"interstitial", "rewarded"}) {
    platform::ads::LoadedAd ad;
    std::string picture, animation, error;
    if (platform::ads::ParseManifest(text, format, ad, picture, animation, error)) {
      if (picture.rfind("/ads/", 0) != 0 || animation.rfind("/ads/", 0) != 0 || ad.frames < 1)
        __builtin_trap();
    } else if (error.empty()) {
      __builtin_trap();
    }
  }
  features::ads::ui::VideoRewardsVM vm;
  try {
    nlohmann::json::parse(text).get_to(vm);
  } catch (const std::exception&) {
  }
  return 0;
}
