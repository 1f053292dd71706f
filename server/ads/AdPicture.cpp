/*
 * Holds a picture as rows of RGBA pixels, draws shapes into it and encodes it as PNG. The shapes
 * and Paste work out which pixels they cover and hand each to Blend, which clips and mixes; only
 * the gradient writes pixels directly. Png puts the rows into a zlib stream of uncompressed blocks
 * and wraps that in chunks with checksums, so file size grows with the pixel count, whatever is
 * drawn.
 */
#include "server/ads/AdPicture.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace server::ads {
namespace {

// The table holds the CRC of each byte value and is built on first use. Starting from all ones and
// inverting the end result is what PNG requires.
std::uint32_t Crc32(const std::string& data) {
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
  std::uint32_t crc = ~0u;
  for (const char ch : data)
    crc = table[(crc ^ static_cast<std::uint8_t>(ch)) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

void PutBig32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out += static_cast<char>((v >> shift) & 0xFF);
}

// The length counts the data alone, while the CRC covers type and data together. The type must
// have four characters.
void Chunk(std::string& png, const char* type, const std::string& data) {
  PutBig32(png, static_cast<std::uint32_t>(data.size()));
  std::string body(type, 4);
  body += data;
  png += body;
  PutBig32(png, Crc32(body));
}

std::string StoredZlib(const std::string& raw) {
  std::string out = "\x78\x01";
  std::size_t at = 0;
  // A stored block holds at most 65535 bytes, so 140000 bytes become blocks of 65535, 65535 and
  // 8930. Each has a final-block flag, its length with the low byte first, and that length's
  // complement. The do-while writes one final block even for empty input.
  do {
    const std::size_t n = std::min<std::size_t>(raw.size() - at, 65535);
    const bool last = at + n == raw.size();
    out += static_cast<char>(last ? 1 : 0);
    out += static_cast<char>(n & 0xFF);
    out += static_cast<char>(n >> 8);
    out += static_cast<char>(~n & 0xFF);
    out += static_cast<char>((~n >> 8) & 0xFF);
    out.append(raw, at, n);
    at += n;
  } while (at < raw.size());
  // Adler-32 of the uncompressed bytes, which ends a zlib stream with the high byte first.
  std::uint32_t a = 1, b = 0;
  for (const char byte : raw) {
    a = (a + static_cast<std::uint8_t>(byte)) % 65521;
    b = (b + a) % 65521;
  }
  PutBig32(out, (b << 16) | a);
  return out;
}

// Weighs two channel values: alpha 0 gives from, 255 gives to. Mix(0, 200, 90) is 18000 / 255, cut
// to 70. The gradient uses it too, with the row's progress as alpha.
std::uint8_t Mix(std::uint8_t from, std::uint8_t to, int alpha) {
  return static_cast<std::uint8_t>((from * (255 - alpha) + to * alpha) / 255);
}

}  // namespace

AdPicture::AdPicture(int width, int height, Rgba fill)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      pixels_(static_cast<std::size_t>(width_) * height_, fill) {}

// Unlike Blend, this does not check the position, so x and y must lie inside the picture.
AdPicture::Rgba AdPicture::At(int x, int y) const {
  return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

void AdPicture::Blend(int x, int y, Rgba c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  Rgba& p = pixels_[static_cast<std::size_t>(y) * width_ + x];
  // A clear pixel takes the new colour whole. Mixing would drag in the colour hidden under its
  // zero alpha and darken translucent shapes on a clear black background.
  if (c.a == 255 || p.a == 0) {
    p = c;
    return;
  }
  p.r = Mix(p.r, c.r, c.a);
  p.g = Mix(p.g, c.g, c.a);
  p.b = Mix(p.b, c.b, c.a);
  p.a = static_cast<std::uint8_t>(std::min(255, p.a + c.a * (255 - p.a) / 255));
}

void AdPicture::VerticalGradient(Rgba top, Rgba bottom) {
  for (int y = 0; y < height_; ++y) {
    // Runs from 0 in the top row to 255 in the bottom one. A single row would divide by zero, so
    // it gets the top colour.
    const int t = height_ > 1 ? y * 255 / (height_ - 1) : 0;
    const Rgba c{Mix(top.r, bottom.r, t), Mix(top.g, bottom.g, t), Mix(top.b, bottom.b, t),
                 Mix(top.a, bottom.a, t)};
    for (int x = 0; x < width_; ++x)
      pixels_[static_cast<std::size_t>(y) * width_ + x] = c;
  }
}

void AdPicture::FillRect(int x, int y, int w, int h, Rgba c) {
  for (int yy = std::max(0, y); yy < std::min(height_, y + h); ++yy)
    for (int xx = std::max(0, x); xx < std::min(width_, x + w); ++xx)
      Blend(xx, yy, c);
}

void AdPicture::FillRoundedRect(int x, int y, int w, int h, int radius, Rgba c) {
  radius = std::clamp(radius, 0, std::min(w, h) / 2);
  for (int yy = 0; yy < h; ++yy) {
    for (int xx = 0; xx < w; ++xx) {
      // dx and dy are distances into a corner zone and 0 elsewhere, so the circle test only cuts
      // corners. With w 120 and radius 12, xx 0 gives 12, xx 12 to 107 give 0, and xx 119 gives
      // 12.
      const int dx = xx < radius ? radius - xx : (xx >= w - radius ? xx - (w - radius - 1) : 0);
      const int dy = yy < radius ? radius - yy : (yy >= h - radius ? yy - (h - radius - 1) : 0);
      if (dx * dx + dy * dy <= radius * radius) Blend(x + xx, y + yy, c);
    }
  }
}

void AdPicture::FillEllipse(int cx, int cy, int rx, int ry, Rgba c) {
  if (rx <= 0 || ry <= 0) return;
  for (int yy = -ry; yy <= ry; ++yy) {
    for (int xx = -rx; xx <= rx; ++xx) {
      // The ellipse equation multiplied out to avoid division. It needs 64 bits: at radii 300 and
      // 110 the corner sum is 2178000000, beyond a 32-bit int.
      const long long lhs = 1LL * xx * xx * ry * ry + 1LL * yy * yy * rx * rx;
      if (lhs <= 1LL * rx * rx * ry * ry) Blend(cx + xx, cy + yy, c);
    }
  }
}

void AdPicture::FillDiamond(int cx, int cy, int rx, int ry, Rgba c) {
  if (rx <= 0 || ry <= 0) return;
  for (int yy = -ry; yy <= ry; ++yy) {
    // The half width shrinks linearly from the middle row: with rx 30 and ry 44 it is 30 at yy 0,
    // 15 at 22 and 0 at the tip.
    const int half = rx - std::abs(yy) * rx / ry;
    for (int xx = -half; xx <= half; ++xx)
      Blend(cx + xx, cy + yy, c);
  }
}

// Goes through Blend, so translucent source pixels mix with the target and parts beyond its edges
// are dropped.
void AdPicture::Paste(const AdPicture& other, int x, int y) {
  for (int yy = 0; yy < other.height_; ++yy)
    for (int xx = 0; xx < other.width_; ++xx)
      Blend(x + xx, y + yy, other.At(xx, yy));
}

std::string AdPicture::Png() const {
  std::string raw;
  raw.reserve(static_cast<std::size_t>(height_) * (width_ * 4 + 1));
  for (int y = 0; y < height_; ++y) {
    raw += '\0';  // no filter
    for (int x = 0; x < width_; ++x) {
      const Rgba& p = pixels_[static_cast<std::size_t>(y) * width_ + x];
      raw += static_cast<char>(p.r);
      raw += static_cast<char>(p.g);
      raw += static_cast<char>(p.b);
      raw += static_cast<char>(p.a);
    }
  }
  std::string png = "\x89PNG\r\n\x1a\n";
  std::string header;
  PutBig32(header, static_cast<std::uint32_t>(width_));
  PutBig32(header, static_cast<std::uint32_t>(height_));
  // The length is given because the bytes include zeros, at which a plain C string would end.
  header += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA, deflate, no filter, no interlace
  Chunk(png, "IHDR", header);
  Chunk(png, "IDAT", StoredZlib(raw));
  Chunk(png, "IEND", {});
  return png;
}

}  // namespace server::ads
