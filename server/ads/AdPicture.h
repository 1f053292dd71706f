#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace server::ads {

// An RGBA drawing surface for the adverts' generated creatives, with the few shapes they are made of
// and a PNG writer (stored deflate blocks, so the server needs no image library).
struct AdRgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

class AdPicture {
 public:
  using Rgba = AdRgba;

  AdPicture(int width, int height, Rgba fill = {});

  int Width() const { return width_; }
  int Height() const { return height_; }
  Rgba At(int x, int y) const;

  // A vertical gradient over the whole picture.
  void VerticalGradient(Rgba top, Rgba bottom);
  // Shapes are blended over what is there; parts outside the picture are cut off.
  void FillRect(int x, int y, int w, int h, Rgba c);
  void FillRoundedRect(int x, int y, int w, int h, int radius, Rgba c);
  void FillEllipse(int cx, int cy, int rx, int ry, Rgba c);
  void FillDiamond(int cx, int cy, int rx, int ry, Rgba c);
  // Copies `other` with its top-left corner at (x, y).
  void Paste(const AdPicture& other, int x, int y);

  std::string Png() const;

 private:
  void Blend(int x, int y, Rgba c);

  int width_;
  int height_;
  std::vector<Rgba> pixels_;
};

}  // namespace server::ads
