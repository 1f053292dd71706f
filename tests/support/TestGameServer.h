#pragma once
// A real game server on a free loopback port for the program's tests: "The Lobby" and "Table 1",
// a login check that accepts "dev:<name>" and refuses "refuse:<code>[:<arg>]" with that code, and a record
// of the extension requests its rooms and its zone received for the commands a test names. In both rooms a
// client may also ask for what a test needs the server to do:
//   "echo"           answers with its own parameters
//   "reply"          answers with the response "cmd" carrying the object "payload"
//   "set_my_vars"    sets the sender's user variables to the object "vars" (null removes)
//   "set_room_vars"  sets the room's variables to the object "vars" (null removes)
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "protocol/ParamObject.h"
#include "server/net/DevLoginCheck.h"
#include "server/net/LoginCheck.h"
#include "server/net/Room.h"
#include "server/net/Server.h"
#include "server/net/User.h"
#include "server/net/Zone.h"

namespace testsupport {

class TestLoginCheck final : public server::net::LoginCheck {
 public:
  server::net::LoginDecision Check(const server::net::LoginRequest& request) override {
    const std::string* token = request.params ? request.params->FindUtfString("token") : nullptr;
    if (token != nullptr && token->rfind("refuse:", 0) == 0) {
      const std::string rest = token->substr(7);
      const auto colon = rest.find(':');
      const int code = std::stoi(rest.substr(0, colon));
      std::vector<std::string> args;
      if (colon != std::string::npos) args.push_back(rest.substr(colon + 1));
      return server::net::LoginDecision::Refuse(code, args, "refused by the test");
    }
    return dev_.Check(request);
  }

 private:
  server::net::DevLoginCheck dev_;
};

struct ReceivedRequest {
  std::string room;
  std::string cmd;
  std::shared_ptr<protocol::ParamObject> params;
};

class TestGameServer {
 public:
  explicit TestGameServer(std::vector<std::string> recordedCommands)
      : commands_(std::move(recordedCommands)) {
    server::net::ServerConfig config;
    config.port = 0;
    config.threads = 1;
    // The server makes its own bare lobby at construction; this one takes the name with handlers.
    config.lobbyRoomName = "The Bare Lobby";
    server_ = std::make_unique<server::net::Server>(config, std::make_shared<TestLoginCheck>());
    auto& zone = server_->GetZone();
    for (const char* name : {"The Lobby", "Table 1"}) {
      server::net::RoomSettings settings;
      settings.name = name;
      zone.CreateRoom(settings, [this, &zone](server::net::Room& room) {
        room.AddRequestHandler(
            "echo", [](const server::net::ExtensionRequest& r) { r.user->SendResponse("echo", r.params); });
        room.AddRequestHandler("reply", [&room](const server::net::ExtensionRequest& r) {
          r.user->SendResponse(r.params->GetUtfString("cmd"), r.params->GetParamObject("payload"), &room);
        });
        room.AddRequestHandler("set_my_vars", [&zone](const server::net::ExtensionRequest& r) {
          zone.SetUserVariables(r.user, *r.params->GetParamObject("vars"));
        });
        room.AddRequestHandler("set_room_vars", [&room](const server::net::ExtensionRequest& r) {
          room.SetVariables(*r.params->GetParamObject("vars"));
        });
        for (const std::string& cmd : commands_)
          room.AddRequestHandler(cmd, Recorder(room.Name()));
      });
    }
    for (const std::string& cmd : commands_)
      zone.AddRequestHandler(cmd, Recorder("zone"));
    server_->Start();
  }
  ~TestGameServer() { server_->Stop(); }

  std::uint16_t Port() const { return server_->Port(); }

  std::vector<ReceivedRequest> Received() {
    std::lock_guard<std::mutex> hold(lock_);
    return received_;
  }
  void Forget() {
    std::lock_guard<std::mutex> hold(lock_);
    received_.clear();
  }
  // Waits until `count` requests arrived, woken by each one, and returns them; after `timeout` (generous
  // by default: it only ends a test that would hang) it returns what came.
  std::vector<ReceivedRequest> WaitFor(std::size_t count,
                                       std::chrono::milliseconds timeout = std::chrono::seconds(60)) {
    std::unique_lock<std::mutex> hold(lock_);
    arrived_.wait_for(hold, timeout, [&] { return received_.size() >= count; });
    return received_;
  }

 private:
  server::net::RequestHandler Recorder(std::string where) {
    return [this, where = std::move(where)](const server::net::ExtensionRequest& r) {
      {
        std::lock_guard<std::mutex> hold(lock_);
        received_.push_back({where, r.cmd, r.params});
      }
      arrived_.notify_all();
    };
  }

  std::vector<std::string> commands_;
  std::unique_ptr<server::net::Server> server_;
  std::mutex lock_;
  std::condition_variable arrived_;
  std::vector<ReceivedRequest> received_;
};

}  // namespace testsupport
