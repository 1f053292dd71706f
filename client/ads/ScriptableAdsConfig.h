#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "client/ads/IAdsConfig.h"

// The advert settings as a settings file ("AdsConfig" in the assets folder): one text per id, and the
// advert server's address ("serverUrl"; empty: the bundled server's, which main() learns at start).
class ScriptableAdsConfig final : public IAdsConfig {
 public:
  static constexpr const char* kResourceName = "AdsConfig";

  std::string androidAppId;
  std::string iosAppId;
  std::string androidRewardedUnitId;
  std::string iosRewardedUnitId;
  std::string androidVideoUnitId;
  std::string iosVideoUnitId;
  std::string serverUrl;

  std::string AndroidAppId() const override { return androidAppId; }
  std::string IosAppId() const override { return iosAppId; }
  std::string AndroidRewardedUnitId() const override { return androidRewardedUnitId; }
  std::string IosRewardedUnitId() const override { return iosRewardedUnitId; }
  std::string AndroidVideoUnitId() const override { return androidVideoUnitId; }
  std::string IosVideoUnitId() const override { return iosVideoUnitId; }

  // The file's settings; none, with the reason, when it is missing, not JSON or lacks an id.
  static std::shared_ptr<ScriptableAdsConfig> Load(const std::filesystem::path& file, std::string& error);

  // The settings of this run: the assets' file, read on first use (a bad file is logged and gives
  // empty ids, so no advert loads).
  static std::shared_ptr<ScriptableAdsConfig> Current();
  static void SetCurrent(std::shared_ptr<ScriptableAdsConfig> config);
  // The advert server of this run: the file's, else the bundled server's, asked of the function main()
  // gives at start (frame thread), since a restarted bundled server listens on another port.
  static std::string ServerUrl();
  static void SetBundledServerUrl(std::function<std::string()> url);
};
