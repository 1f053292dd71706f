/*
 * Fetches one advert over HTTP and checks the manifest and its pictures before reporting success.
 * FetchAd splits the server address, asks for a manifest, hands the body to ParseManifest and then
 * downloads the two pictures it names through the same client. A step that fails fills the error
 * and returns at once, so ok is set only at the very end, and the advert may be half filled when
 * it is false. The calling thread is blocked throughout.
 */
#include "platform/adsdk/AdFetch.h"

#include <httplib.h>

#include <nlohmann/json.hpp>

namespace platform::ads {
namespace {

// Applied to each picture separately: 16 << 20 is 16,777,216 bytes, and a body of exactly that
// size still passes.
constexpr std::size_t kMaxCreativeBytes = 16u << 20;
constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1a\n";

// A creative's path: on our advert server, under /ads/, nothing that climbs out or names another host.
bool SafePath(const std::string& path) {
  if (path.rfind("/ads/", 0) != 0 || path.size() > 200) return false;
  if (path.find("..") != std::string::npos || path.find("//") != std::string::npos) return false;
  for (const char c : path) {
    // The allowed set has no percent sign, question mark, colon or backslash, so an escaped "..",
    // a query or a scheme is refused too.
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
                    c == '-' || c == '_' || c == '.';
    if (!ok) return false;
  }
  return true;
}

// After the scheme, "host:8080" gives "host" and 8080. A missing port is refused, and so is a
// trailing slash, which would land among the digits. The outputs may already be written when this
// returns false.
bool SplitUrl(const std::string& url, std::string& host, int& port) {
  constexpr std::string_view kScheme = "http://";
  if (url.rfind(kScheme, 0) != 0) return false;
  const std::string rest = url.substr(kScheme.size());
  const auto colon = rest.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  host = rest.substr(0, colon);
  const std::string digits = rest.substr(colon + 1);
  // Five digits at most keep std::stoi from throwing: 99999 still fits an int and is then refused
  // by the port range.
  if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos)
    return false;
  port = std::stoi(digits);
  return port > 0 && port <= 65535;
}

// Both limits are inclusive and `out` is untouched on failure. The range is checked before the
// conversion, which drops the fraction: for an int between 1 and 120, 2.9 gives 2 and 120.5 is
// refused.
template <class T>
bool Number(const nlohmann::json& j, const char* key, T low, T high, T& out) {
  const auto it = j.find(key);
  if (it == j.end() || !it->is_number()) return false;
  const double v = it->get<double>();
  if (!(v >= static_cast<double>(low) && v <= static_cast<double>(high))) return false;
  out = static_cast<T>(v);
  return true;
}

// The limit counts bytes, not characters. A text that is too long has already replaced `out` when
// this returns false.
bool Text(const nlohmann::json& j, const char* key, std::size_t maxBytes, std::string& out) {
  const auto it = j.find(key);
  if (it == j.end() || !it->is_string()) return false;
  out = it->get<std::string>();
  return out.size() <= maxBytes;
}

}  // namespace

bool ParseManifest(const std::string& text, const std::string& format, LoadedAd& ad, std::string& picturePath,
                   std::string& animationPath, std::string& error) {
  // With exceptions turned off, malformed text comes back as a discarded value instead of
  // throwing.
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = "Invalid response: the manifest is not a JSON object";
    return false;
  }
  std::string gotFormat;
  if (!Text(j, "format", 20, gotFormat) || gotFormat != format) {
    error = "Invalid response: the manifest is not of format " + format;
    return false;
  }
  ad.format = gotFormat;
  // Only the id must be non-empty; the headline and body may be empty but must be present as
  // strings.
  if (!Text(j, "id", 100, ad.id) || ad.id.empty() || !Text(j, "headline", 200, ad.headline) ||
      !Text(j, "body", 400, ad.body)) {
    error = "Invalid response: the manifest's id or texts are missing or too long";
    return false;
  }
  const auto animation = j.find("animation");
  if (!Text(j, "picture", 200, picturePath) || !SafePath(picturePath) || animation == j.end() ||
      !animation->is_object() || !Text(*animation, "path", 200, animationPath) || !SafePath(animationPath)) {
    error = "Invalid response: the manifest's creatives are missing or outside the advert server";
    return false;
  }
  // The order matters: durationSeconds is read first because it is the upper limit for
  // closeAfterSeconds. With a duration of 5, a close button at 6 is refused.
  if (!Number(*animation, "frames", 1, 120, ad.frames) ||
      !Number(*animation, "frameSeconds", 0.01, 2.0, ad.frameSeconds) ||
      !Number(j, "durationSeconds", 0.5, 60.0, ad.durationSeconds) ||
      !Number(j, "closeAfterSeconds", 0.0, ad.durationSeconds, ad.closeAfterSeconds)) {
    error = "Invalid response: the manifest's timings are missing or out of range";
    return false;
  }
  if (format == "rewarded") {
    const auto reward = j.find("reward");
    if (reward == j.end() || !reward->is_object() || !Text(*reward, "type", 40, ad.reward.type) ||
        !Number(*reward, "amount", 0.0, 1e9, ad.reward.amount)) {
      error = "Invalid response: the rewarded video's reward is missing";
      return false;
    }
  }
  return true;
}

AdFetchResult FetchAd(const AdFetchQuery& query) {
  AdFetchResult result;
  std::string host;
  int port = 0;
  if (!SplitUrl(query.serverUrl, host, port)) {
    result.error =
        "Internal error: the advert server's address \"" + query.serverUrl + "\" is not http://HOST:PORT";
    return result;
  }
  httplib::Client client(host, port);
  // At least 50 ms, then split into whole seconds and microseconds: 1250 ms becomes 1 s and 250000
  // us. Each limit covers its own phase, not the load as a whole.
  const auto ms = std::max<long long>(50, query.timeout.count());
  client.set_connection_timeout(static_cast<time_t>(ms / 1000), static_cast<time_t>((ms % 1000) * 1000));
  client.set_read_timeout(static_cast<time_t>(ms / 1000), static_cast<time_t>((ms % 1000) * 1000));
  client.set_write_timeout(static_cast<time_t>(ms / 1000), static_cast<time_t>((ms % 1000) * 1000));
  client.set_keep_alive(true);
  client.set_tcp_nodelay(true);

  httplib::Params params{{"app", query.appId},
                         {"unit", query.unitId},
                         {"format", query.format},
                         {"childDirected", query.request.childDirected ? "1" : "0"}};
  for (const std::string& device : query.request.testDevices)
    params.emplace("testDevice", device);
  const auto answer = client.Get("/ads/v1/request", params, httplib::Headers{});
  if (!answer) {
    result.error = "Network error: " + httplib::to_string(answer.error());
    return result;
  }
  if (answer->status == 204) {
    result.error = "No fill";
    return result;
  }
  if (answer->status != 200) {
    std::string why;
    // The error body is optional: if it is not JSON with a string "error", only the status is
    // reported.
    const nlohmann::json body = nlohmann::json::parse(answer->body, nullptr, false);
    if (body.is_object() && body.contains("error") && body["error"].is_string())
      why = ": " + body["error"].get<std::string>().substr(0, 200);
    result.error = "Request error: HTTP " + std::to_string(answer->status) + why;
    return result;
  }
  std::string picturePath;
  std::string animationPath;
  if (!ParseManifest(answer->body, query.format, result.ad, picturePath, animationPath, result.error))
    return result;
  // The pairs hold pointers, so each body lands directly in the result.
  for (auto [path, out] :
       {std::pair{&picturePath, &result.ad.picturePng}, std::pair{&animationPath, &result.ad.animationPng}}) {
    const auto creative = client.Get(path->c_str());
    if (!creative) {
      result.error = "Network error: " + httplib::to_string(creative.error()) + " for " + *path;
      return result;
    }
    // A body shorter than the signature, even an empty one, compares unequal and is refused.
    if (creative->status != 200 || creative->body.size() > kMaxCreativeBytes ||
        creative->body.compare(0, kPngSignature.size(), kPngSignature) != 0) {
      result.error = "Invalid response: " + *path + " is not a PNG picture (HTTP " +
                     std::to_string(creative->status) + ")";
      return result;
    }
    *out = creative->body;
  }
  result.ok = true;
  return result;
}

}  // namespace platform::ads
