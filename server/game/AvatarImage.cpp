#include "server/game/AvatarImage.h"

#include <array>
#include <cstdint>
#include <vector>

namespace server::game {
namespace {

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0) {
  static const auto table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k)
        c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  crc = ~crc;
  for (std::size_t i = 0; i < size; ++i)
    crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

void PutBig32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out += static_cast<char>((v >> shift) & 0xFF);
}

void Chunk(std::string& png, const char type[4], const std::string& data) {
  PutBig32(png, static_cast<std::uint32_t>(data.size()));
  std::string body(type, 4);
  body += data;
  png += body;
  PutBig32(png, Crc32(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()));
}

std::string Zlib(const std::vector<std::uint8_t>& raw) {
  std::string out = "\x78\x01";
  std::size_t at = 0;
  do {
    const std::size_t n = std::min<std::size_t>(raw.size() - at, 65535);
    const bool last = at + n == raw.size();
    out += static_cast<char>(last ? 1 : 0);
    out += static_cast<char>(n & 0xFF);
    out += static_cast<char>(n >> 8);
    out += static_cast<char>(~n & 0xFF);
    out += static_cast<char>((~n >> 8) & 0xFF);
    out.append(reinterpret_cast<const char*>(raw.data() + at), n);
    at += n;
  } while (at < raw.size());
  std::uint32_t a = 1, b = 0;
  for (const std::uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  PutBig32(out, (b << 16) | a);
  return out;
}

}  // namespace

std::string AvatarImage::Png(std::string_view key) {
  std::uint64_t hash = 1469598103934665603ull;  // FNV-1a
  for (const char c : key) {
    hash ^= static_cast<std::uint8_t>(c);
    hash *= 1099511628211ull;
  }
  // A saturated colour from the hash, on a light background.
  const std::uint8_t r = static_cast<std::uint8_t>(40 + (hash >> 8) % 160);
  const std::uint8_t g = static_cast<std::uint8_t>(40 + (hash >> 16) % 160);
  const std::uint8_t bl = static_cast<std::uint8_t>(40 + (hash >> 24) % 160);
  constexpr int kCells = 5;
  constexpr int kMargin = 2;
  constexpr int kCell = (kSize - 2 * kMargin) / kCells;
  std::vector<std::uint8_t> raw;
  raw.reserve(static_cast<std::size_t>(kSize) * (kSize * 3 + 1));
  for (int y = 0; y < kSize; ++y) {
    raw.push_back(0);  // no filter
    for (int x = 0; x < kSize; ++x) {
      const int cx = (x - kMargin) / kCell;
      const int cy = (y - kMargin) / kCell;
      bool on = false;
      if (x >= kMargin && y >= kMargin && cx < kCells && cy < kCells) {
        const int column = cx < 3 ? cx : kCells - 1 - cx;  // mirrored
        on = ((hash >> (32 + cy * 3 + column)) & 1) != 0;
      }
      raw.push_back(on ? r : 240);
      raw.push_back(on ? g : 240);
      raw.push_back(on ? bl : 240);
    }
  }
  std::string png = "\x89PNG\r\n\x1a\n";
  std::string header;
  PutBig32(header, kSize);
  PutBig32(header, kSize);
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB, deflate, no filter, no interlace
  Chunk(png, "IHDR", header);
  Chunk(png, "IDAT", Zlib(raw));
  Chunk(png, "IEND", {});
  return png;
}

}  // namespace server::game
