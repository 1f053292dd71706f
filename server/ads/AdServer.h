#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace server::ads {

// One advert slot of an application: what it shows and how.
struct AdUnit {
  std::string id;
  std::string appId;
  std::string format;    // "interstitial" or "rewarded"
  std::string creative;  // an AdCreatives name
};

struct AdServerConfig {
  std::string host = "127.0.0.1";
  int port = 0;  // 0: a free one
  // Share of requests answered with an advert (the rest get "no fill"), spread evenly: 0.5 fills every
  // second request.
  double fillRate = 1.0;
  // Added before every answer to an advert request (not to the creatives).
  int latencyMs = 0;
  std::vector<AdUnit> units = DefaultUnits();

  // The bundled server's applications and units, which the client's advert settings name by default.
  static std::vector<AdUnit> DefaultUnits();
};

// The local advert server: over loopback HTTP,
//   GET /ads/v1/request?app=APP&unit=UNIT&format=FORMAT[&testDevice=..][&childDirected=0|1]
//       200 with the advert's manifest (JSON), 204 when there is no advert to give (fill rate),
//       400 for missing parameters, 403 for an unknown application, 404 for an unknown unit or one of
//       another format or application;
//   GET /ads/creatives/NAME/picture.png and /ads/creatives/NAME/animation.png, the creatives.
// The manifest names its creatives by path on this server, never by a full address.
class AdServer {
 public:
  // None, with the reason, when the address cannot be bound.
  static std::unique_ptr<AdServer> Start(const AdServerConfig& config, std::string& error);
  ~AdServer();

  int Port() const { return port_; }
  std::string BaseUrl() const;
  void SetFillRate(double rate) { fillRate_ = rate; }
  void SetLatencyMs(int ms) { latencyMs_ = ms; }
  // Advert requests answered so far (filled or not).
  std::uint64_t Requests() const { return requests_; }
  void Stop();

 private:
  explicit AdServer(AdServerConfig config);
  void AddRoutes();

  AdServerConfig config_;
  std::atomic<double> fillRate_;
  std::atomic<int> latencyMs_;
  std::atomic<std::uint64_t> requests_{0};
  std::atomic<std::uint64_t> filled_{0};
  std::unique_ptr<httplib::Server> http_;
  std::thread listener_;
  int port_ = 0;
};

}  // namespace server::ads
