#pragma once
// The program signed in through the login service against a server the fixture runs: the shared end of
// such a test.
#include "client/net/ConnectionConfigs.h"
#include "client/net/ConnectionSettings.h"
#include "client/net/LoginConnectionService.h"
#include "client/net/NetworkEntityService.h"
#include "tests/support/ProgramFixture.h"
#include "tests/support/TokenThreads.h"

namespace testsupport {

class SignedInFixture : public ProgramFixture {
 protected:
  // Runs what the token threads queued while the contexts still exist, closes the connection, takes the
  // test's token source and settings out of the services and ends the program; the server is the
  // caller's to stop after it.
  void TearDownSignedIn(TokenThreads& tokens) {
    tokens.Join();
    Frames(1);
    auto& service = LoginConnectionService::singleton();
    if (service.client) service.client->Disconnect();
    service.client.reset();
    service.enableLoginButton = nullptr;
    NetworkEntityService::singleton().SetTokenProvider(nullptr);
    ProgramFixture::TearDown();
    ConnectionSettings::Set(std::make_shared<ConnectionConfigs>());
  }
};

}  // namespace testsupport
