#include "server/game/AvatarServer.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include "server/game/AvatarImage.h"

namespace server::game {
namespace {

TEST(AvatarServerTest, ServesAStablePicturePerKeyAndNothingElse) {
  std::string error;
  auto server = AvatarServer::Start("127.0.0.1", 0, error);
  ASSERT_TRUE(server) << error;
  httplib::Client client("127.0.0.1", server->Port());
  auto first = client.Get("/avatars/bot-3.png");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->status, 200);
  EXPECT_EQ(first->get_header_value("Content-Type"), "image/png");
  EXPECT_EQ(first->body.substr(0, 8), std::string("\x89PNG\r\n\x1a\n"));
  EXPECT_EQ(first->body, AvatarImage::Png("bot-3"));
  EXPECT_NE(first->body, AvatarImage::Png("bot-4"));
  for (const char* path : {"/avatars/../etc/passwd.png", "/avatars/a b.png", "/avatars/x.jpg", "/other"}) {
    auto res = client.Get(path);
    ASSERT_TRUE(res) << path;
    EXPECT_EQ(res->status, 404) << path;
  }
  server->Stop();
}

TEST(AvatarServerTest, ASecondServerOnATakenPortFailsWithTheReason) {
  std::string error;
  auto first = AvatarServer::Start("127.0.0.1", 0, error);
  ASSERT_TRUE(first) << error;
  auto second = AvatarServer::Start("127.0.0.1", first->Port(), error);
  EXPECT_FALSE(second) << "two servers share port " << first->Port();
  EXPECT_NE(
      error.find("cannot listen on 127.0.0.1:" + std::to_string(first->Port()) + ": Address already in use"),
      std::string::npos)
      << error;
}

}  // namespace
}  // namespace server::game
