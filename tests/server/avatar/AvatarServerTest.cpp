#include "server/avatar/AvatarServer.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "server/avatar/AvatarImage.h"

namespace server::avatar {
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

std::uint32_t Big32(const std::string& s, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i)
    v = (v << 8) | static_cast<std::uint8_t>(s[at + i]);
  return v;
}

// Every chunk's CRC holds, the pixels inflate to the picture's rows, and a few flat squares take a few
// hundred bytes, not the twelve kilobytes of stored deflate blocks.
TEST(AvatarImageTest, IsAValidCompressedPng) {
  for (const char* key : {"bot-3", "x", "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef"}) {
    const std::string png = AvatarImage::Png(key);
    ASSERT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n"));
    EXPECT_LT(png.size(), 1024u) << key;
    std::string idat;
    std::vector<std::string> types;
    for (std::size_t at = 8; at + 12 <= png.size();) {
      const std::uint32_t length = Big32(png, at);
      ASSERT_LE(at + 12 + length, png.size()) << key;
      const std::string body = png.substr(at + 4, 4 + length);
      EXPECT_EQ(Big32(png, at + 8 + length),
                crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())))
          << key << " " << body.substr(0, 4);
      types.push_back(body.substr(0, 4));
      if (types.back() == "IDAT") idat += body.substr(4);
      at += 12 + length;
    }
    EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"})) << key;
    constexpr std::size_t kRaw = AvatarImage::kSize * (1 + AvatarImage::kSize * 3);
    std::string raw(kRaw + 1, '\0');
    uLongf rawSize = static_cast<uLongf>(raw.size());
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(raw.data()), &rawSize,
                         reinterpret_cast<const Bytef*>(idat.data()), static_cast<uLong>(idat.size())),
              Z_OK)
        << key;
    EXPECT_EQ(rawSize, kRaw) << key;
  }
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
}  // namespace server::avatar
