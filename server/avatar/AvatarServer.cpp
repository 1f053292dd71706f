#include "server/avatar/AvatarServer.h"

#include <httplib.h>
#include <spdlog/spdlog.h>

#include <chrono>

#include "server/avatar/AvatarImage.h"
#include "server/http/HttpPort.h"

namespace server::avatar {

std::unique_ptr<AvatarServer> AvatarServer::Start(const std::string& host, int port, std::string& error) {
  std::unique_ptr<AvatarServer> server(new AvatarServer());
  server->http_ = std::make_unique<httplib::Server>();
  server->http_->new_task_queue = [] { return new httplib::ThreadPool(2); };
  AddRoutes(*server->http_);
  server->port_ = server::http::HttpPort::Bind(*server->http_, host, port, error);
  if (server->port_ <= 0) return nullptr;
  server->listener_ = std::thread([http = server->http_.get()] { http->listen_after_bind(); });
  // stop() only takes effect once the accept loop runs.
  while (!server->http_->is_running())
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  spdlog::info("avatars: serving on http://{}:{}/avatars/", host, server->port_);
  return server;
}

void AvatarServer::AddRoutes(httplib::Server& http) {
  http.Get(R"(/avatars/([A-Za-z0-9_-]{1,64})\.png)", [](const httplib::Request& req, httplib::Response& res) {
    res.set_header("Cache-Control", "public, max-age=86400");
    res.set_content(AvatarImage::Png(req.matches[1].str()), "image/png");
  });
}

AvatarServer::~AvatarServer() {
  Stop();
}

void AvatarServer::Stop() {
  if (!http_) return;
  http_->stop();
  if (listener_.joinable()) listener_.join();
  http_.reset();
}

}  // namespace server::avatar
