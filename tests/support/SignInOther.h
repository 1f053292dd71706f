#pragma once
// A second person for tests at a real server: a bare library client of his own, signed in with the
// development token of a name.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/netlib/ConfigData.h"
#include "platform/netlib/ServerClient.h"
#include "platform/netlib/ServerEvent.h"
#include "protocol/ParamObject.h"

namespace testsupport {

// The caller's own wait: runs until the condition holds (it pumps the client itself) and says whether it
// did, as ProgramFixture::FramesUntil does.
using WaitUntil = std::function<bool(const std::function<bool()>&)>;

// Connects to the server on `port` and signs in as `name` with the token "dev:<name>"; the client is in
// no room and has no listener left. Fails the test when the login does not come.
inline std::shared_ptr<netlib::ServerClient> SignInOther(std::uint16_t port, const std::string& name,
                                                         const WaitUntil& until) {
  auto other = netlib::ServerClient::Create();
  bool in = false;
  const auto onLogin = other->AddEventListener(netlib::ServerEventType::kLogin,
                                               [&in](const netlib::ServerEvent&) { in = true; });
  netlib::ServerClient* raw = other.get();
  const auto onConnection = other->AddEventListener(netlib::ServerEventType::kConnection,
                                                    [raw, name](const netlib::ServerEvent& e) {
                                                      auto params = protocol::ParamObject::Create();
                                                      params->PutUtfString("token", "dev:" + name);
                                                      if (e.success) raw->Login("", "", "TeenPatti", params);
                                                    });
  netlib::ConfigData config;
  config.port = port;
  config.zone = "TeenPatti";
  other->Connect(config);
  EXPECT_TRUE(until([&] {
    other->ProcessEvents();
    return in;
  })) << name
      << " was not signed in";
  other->RemoveEventListener(onLogin);
  other->RemoveEventListener(onConnection);
  return other;
}

}  // namespace testsupport
