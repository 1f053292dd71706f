#include "server/ads/AdServer.h"

#include <httplib.h>
#include <spdlog/spdlog.h>

#include <chrono>
#include <cmath>
#include <nlohmann/json.hpp>

#include "server/ads/AdCreatives.h"
#include "server/http/HttpPort.h"

namespace server::ads {

std::vector<AdUnit> AdServerConfig::DefaultUnits() {
  return {{"tp-local-android-rewarded", "tp-local-android", "rewarded", "daily-bonus"},
          {"tp-local-android-interstitial", "tp-local-android", "interstitial", "game-promotion"},
          {"tp-local-ios-rewarded", "tp-local-ios", "rewarded", "daily-bonus"},
          {"tp-local-ios-interstitial", "tp-local-ios", "interstitial", "game-promotion"}};
}

AdServer::AdServer(AdServerConfig config)
    : config_(std::move(config)), fillRate_(config_.fillRate), latencyMs_(config_.latencyMs) {}

std::unique_ptr<AdServer> AdServer::Start(const AdServerConfig& config, std::string& error) {
  std::unique_ptr<AdServer> server(new AdServer(config));
  server->http_ = std::make_unique<httplib::Server>();
  server->http_->new_task_queue = [] { return new httplib::ThreadPool(4); };
  server->AddRoutes();
  server->port_ = server::http::HttpPort::Bind(*server->http_, config.host, config.port, error);
  if (server->port_ <= 0) return nullptr;
  server->listener_ = std::thread([http = server->http_.get()] { http->listen_after_bind(); });
  while (!server->http_->is_running())
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  spdlog::info("ads: serving on {} (fill rate {}, latency {} ms)", server->BaseUrl(), config.fillRate,
               config.latencyMs);
  return server;
}

std::string AdServer::BaseUrl() const {
  return "http://" + config_.host + ":" + std::to_string(port_);
}

void AdServer::AddRoutes() {
  http_->Get("/ads/v1/request", [this](const httplib::Request& req, httplib::Response& res) {
    const std::string app = req.get_param_value("app");
    const std::string unitId = req.get_param_value("unit");
    const std::string format = req.get_param_value("format");
    auto refuse = [&](int status, const std::string& why) {
      res.status = status;
      res.set_content(nlohmann::json{{"error", why}}.dump(), "application/json");
    };
    if (app.empty() || unitId.empty() || format.empty())
      return refuse(400, "app, unit and format are needed");
    bool appKnown = false;
    const AdUnit* unit = nullptr;
    for (const AdUnit& u : config_.units) {
      appKnown = appKnown || u.appId == app;
      if (u.id == unitId && u.appId == app && u.format == format) unit = &u;
    }
    if (!appKnown) return refuse(403, "unknown application");
    const AdCreative* creative = unit != nullptr ? AdCreatives::Find(unit->creative) : nullptr;
    if (creative == nullptr) return refuse(404, "no " + format + " unit of this application has that id");

    if (const int wait = latencyMs_.load(); wait > 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(wait));
    // Filled requests follow the rate evenly: request n is filled when it takes floor(n * rate) up.
    const std::uint64_t n = requests_.fetch_add(1) + 1;
    const double rate = std::clamp(fillRate_.load(), 0.0, 1.0);
    const auto due = static_cast<std::uint64_t>(std::floor(static_cast<double>(n) * rate + 1e-9));
    if (due <= filled_.load()) {
      res.status = 204;
      return;
    }
    const std::uint64_t serial = filled_.fetch_add(1) + 1;
    const std::string base = "/ads/creatives/" + creative->name;
    const bool rewarded = format == "rewarded";
    nlohmann::json manifest = {
        {"id", unit->id + "-" + std::to_string(serial)},
        {"format", format},
        {"headline", creative->headline},
        {"body", creative->body},
        {"picture", base + "/picture.png"},
        {"animation",
         {{"path", base + "/animation.png"},
          {"frames", creative->frames},
          {"frameSeconds", creative->frameSeconds}}},
        // A rewarded video plays through before it pays; an interstitial can be closed after a moment.
        {"durationSeconds", rewarded ? 5.0 : 4.0},
        {"closeAfterSeconds", rewarded ? 0.0 : 2.0}};
    if (rewarded) manifest["reward"] = {{"type", "chips"}, {"amount", 1}};
    res.set_content(manifest.dump(), "application/json");
  });
  http_->Get(R"(/ads/creatives/([a-z0-9-]{1,40})/(picture|animation)\.png)", [](const httplib::Request& req,
                                                                                httplib::Response& res) {
    const AdCreative* creative = AdCreatives::Find(req.matches[1].str());
    if (creative == nullptr) {
      res.status = 404;
      return;
    }
    res.set_header("Cache-Control", "public, max-age=86400");
    res.set_content(req.matches[2].str() == "picture" ? creative->picturePng : creative->animationPng,
                    "image/png");
  });
}

AdServer::~AdServer() {
  Stop();
}

void AdServer::Stop() {
  if (!http_) return;
  http_->stop();
  if (listener_.joinable()) listener_.join();
  http_.reset();
}

}  // namespace server::ads
