/*
 * Reads the advert settings from a JSON file into one shared object, loaded on first use and
 * handed out from then on. The parsed text goes into a plain record, is checked for the needed ids
 * and is then copied into the public settings type. One mutex guards both the shared settings and
 * the function that gives the bundled server's address.
 */
#include "client/ads/ScriptableAdsConfig.h"

#include <fstream>
#include <mutex>
#include <sstream>

#include "client/core/AssetPaths.h"
#include "platform/engine/JsonRecord.h"
#include "platform/engine/Log.h"

namespace {

struct AdsConfigRecord {
  std::string androidAppId;
  std::string iosAppId;
  std::string androidRewardedUnitId;
  std::string iosRewardedUnitId;
  std::string androidVideoUnitId;
  std::string iosVideoUnitId;
  std::string serverUrl;
};
ENGINE_JSON_RECORD(AdsConfigRecord, androidAppId, iosAppId, androidRewardedUnitId, iosRewardedUnitId,
                   androidVideoUnitId, iosVideoUnitId, serverUrl)

struct Shared {
  std::mutex lock;
  std::shared_ptr<ScriptableAdsConfig> current;
  std::function<std::string()> bundledUrl;
};
Shared& State() {
  // Built on the first call, so it is ready whatever the order of static initialisation.
  static Shared s;
  return s;
}

}  // namespace

std::shared_ptr<ScriptableAdsConfig> ScriptableAdsConfig::Load(const std::filesystem::path& file,
                                                               std::string& error) {
  std::ifstream in(file);
  if (!in) {
    error = file.string() + " cannot be read";
    return nullptr;
  }
  std::stringstream text;
  text << in.rdbuf();
  AdsConfigRecord r;
  try {
    nlohmann::json::parse(text.str()).get_to(r);
  } catch (const std::exception& e) {
    error = file.string() + ": " + e.what();
    return nullptr;
  }
  // Only the Android ids are required; the iOS ids and the server address may be empty.
  if (r.androidAppId.empty() || r.androidRewardedUnitId.empty() || r.androidVideoUnitId.empty()) {
    error = file.string() + ": androidAppId, androidRewardedUnitId and androidVideoUnitId must be set";
    return nullptr;
  }
  auto config = std::make_shared<ScriptableAdsConfig>();
  config->androidAppId = r.androidAppId;
  config->iosAppId = r.iosAppId;
  config->androidRewardedUnitId = r.androidRewardedUnitId;
  config->iosRewardedUnitId = r.iosRewardedUnitId;
  config->androidVideoUnitId = r.androidVideoUnitId;
  config->iosVideoUnitId = r.iosVideoUnitId;
  config->serverUrl = r.serverUrl;
  return config;
}

std::shared_ptr<ScriptableAdsConfig> ScriptableAdsConfig::Current() {
  Shared& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  if (!s.current) {
    std::string error;
    s.current = Load(AssetPaths::Resource(kResourceName, ".json"), error);
    if (!s.current) {
      engine::Log::Error("advert settings: {}; no advert will load", error);
      // The empty settings are kept, so later calls neither read the file nor log again.
      s.current = std::make_shared<ScriptableAdsConfig>();
    }
  }
  return s.current;
}

std::string ScriptableAdsConfig::ServerUrl() {
  // Current() locks the same non-recursive mutex, so it has to return before the lock below is
  // taken.
  const std::string fromFile = Current()->serverUrl;
  Shared& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  if (!fromFile.empty()) return fromFile;
  // Runs under the lock, so the function must not call back into this class's locking methods.
  return s.bundledUrl ? s.bundledUrl() : std::string();
}

void ScriptableAdsConfig::SetCurrent(std::shared_ptr<ScriptableAdsConfig> config) {
  Shared& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  // After a null, the next Current() reads the file again.
  s.current = std::move(config);
}

void ScriptableAdsConfig::SetBundledServerUrl(std::function<std::string()> url) {
  Shared& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  s.bundledUrl = std::move(url);
}
