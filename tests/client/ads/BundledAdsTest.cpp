// The bundled teenpatti-server announces its advert server, which the client's settings file names.
#include <gtest/gtest.h>

#include "client/ads/ScriptableAdsConfig.h"
#include "client/net/BundledServer.h"
#include "platform/adsdk/AdFetch.h"
#include "tests/support/HeadlessEngine.h"

namespace {

// Starts the real server executable, takes the advert address it announces and fetches one
// rewarded and one interstitial advert with the Android ids from the client's settings file. It
// fails if the ids in that file and those the server accepts drift apart.
TEST(BundledAdsTest, TheBundledServerServesTheAdvertsOfTheSettingsFile) {
  const auto dir = testsupport::FreshTestFolder("bundled-ads");
  BundledServer server;
  std::string error;
  // A fill rate of 1 keeps a random "no fill" from failing the fetches.
  ASSERT_TRUE(server.Start(TP_SERVER_EXECUTABLE, dir / "data", {"--ads-fill-rate", "1"}, &error)) << error;
  // rfind with position 0 can match only at the start, so this is a prefix test; the port after it
  // varies.
  ASSERT_EQ(server.adsUrl().rfind("http://127.0.0.1:", 0), 0u) << server.adsUrl();
  auto config = ScriptableAdsConfig::Load(TP_SOURCE_DIR "/assets/AdsConfig.json", error);
  ASSERT_TRUE(config) << error;
  for (const auto& [format, unit] : {std::pair{"rewarded", config->AndroidRewardedUnitId()},
                                     std::pair{"interstitial", config->AndroidVideoUnitId()}}) {
    platform::ads::AdFetchQuery query;
    query.serverUrl = server.adsUrl();
    query.appId = config->AndroidAppId();
    query.format = format;
    query.unitId = unit;
    const auto result = platform::ads::FetchAd(query);
    EXPECT_TRUE(result.ok) << format << ": " << result.error;
  }
  // The server is stopped before its data folder is deleted.
  server.Stop();
  std::filesystem::remove_all(dir);
}

}  // namespace
