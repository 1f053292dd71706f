#include "server/avatar/AvatarImage.h"

#include <zlib.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace server::avatar {
namespace {

void PutBig32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out += static_cast<char>((v >> shift) & 0xFF);
}

void Chunk(std::string& png, const char type[4], const std::string& data) {
  PutBig32(png, static_cast<std::uint32_t>(data.size()));
  std::string body(type, 4);
  body += data;
  png += body;
  PutBig32(png, static_cast<std::uint32_t>(
                    crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

// The zlib stream of an IDAT chunk, compressed as far as zlib goes.
std::string Deflate(const std::vector<std::uint8_t>& raw) {
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::string out(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, raw.data(), static_cast<uLong>(raw.size()),
                Z_BEST_COMPRESSION) != Z_OK)
    throw std::runtime_error("zlib could not compress a picture");
  out.resize(size);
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
  Chunk(png, "IDAT", Deflate(raw));
  Chunk(png, "IEND", {});
  return png;
}

}  // namespace server::avatar
