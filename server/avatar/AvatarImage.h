#pragma once

#include <string>
#include <string_view>

namespace server::avatar {

// A player's or a bot's generated picture: a symmetric pattern of squares in a colour, both drawn from
// the key, so that a key always gives the same picture. The PNG's few chunks are written here, its pixels
// compressed by zlib; no image library, which keeps the server free of client dependencies.
class AvatarImage {
 public:
  static constexpr int kSize = 64;

  // The picture as PNG bytes, kSize x kSize, RGB.
  static std::string Png(std::string_view key);
};

}  // namespace server::avatar
