/*
 * Draws the two adverts in code and keeps them for the life of the process. Promotion and
 * DailyBonus each paint a still picture and a strip of 12 square frames on an AdPicture, then
 * store both as PNG bytes beside the texts and timing. Later shapes cover earlier ones, so the
 * order of the drawing calls is part of the design. All builds the list on first use, and Find
 * searches it.
 */
#include "server/ads/AdCreatives.h"

#include <cmath>

#include "server/ads/AdPicture.h"

namespace server::ads {
namespace {

using Rgba = AdPicture::Rgba;

constexpr Rgba kGold{240, 176, 0, 255};
constexpr Rgba kGoldDark{176, 120, 0, 255};
constexpr Rgba kCream{246, 239, 217, 255};
constexpr Rgba kRed{200, 30, 45, 255};
constexpr Rgba kInk{25, 25, 35, 255};

// The translucent shadow goes down first, shifted by 4 and 6 pixels, so the card face leaves only
// its right and lower edges visible. Pip positions are offsets within the 120 by 170 face.
void Card(AdPicture& p, int x, int y, bool red) {
  p.FillRoundedRect(x + 4, y + 6, 120, 170, 12, {0, 0, 0, 90});
  p.FillRoundedRect(x, y, 120, 170, 12, kCream);
  const Rgba pip = red ? kRed : kInk;
  if (red) {
    p.FillDiamond(x + 60, y + 85, 30, 44, pip);
  } else {
    p.FillEllipse(x + 47, y + 78, 18, 18, pip);
    p.FillEllipse(x + 73, y + 78, 18, 18, pip);
    p.FillEllipse(x + 60, y + 60, 18, 18, pip);
    p.FillRect(x + 56, y + 80, 8, 40, pip);
  }
  p.FillDiamond(x + 18, y + 22, 8, 12, pip);
  p.FillDiamond(x + 102, y + 148, 8, 12, pip);
}

void Coin(AdPicture& p, int cx, int cy, int rx, int ry) {
  // The dark ellipse sits slightly lower and forms the coin's rim: for ry 12 the shift is 12 / 5 +
  // 1 = 3 pixels.
  p.FillEllipse(cx, cy + ry / 5 + 1, rx, ry, kGoldDark);
  p.FillEllipse(cx, cy, rx, ry, kGold);
  if (rx > 6) p.FillEllipse(cx, cy, rx * 2 / 3, ry * 2 / 3, {255, 214, 90, 255});
}

AdCreative Promotion() {
  AdCreative c;
  c.name = "game-promotion";
  c.headline = "Teen Patti tables are filling up";
  c.body = "Three cards, one winner: join a table tonight.";
  AdPicture picture(640, 360);
  picture.VerticalGradient({14, 84, 56, 255}, {4, 32, 22, 255});
  picture.FillEllipse(320, 230, 300, 110, {9, 60, 40, 255});
  // The cards are 120 wide but only 70 apart, so each one covers 50 pixels of the card before it.
  Card(picture, 190, 90, false);
  Card(picture, 260, 70, true);
  Card(picture, 330, 90, true);
  picture.FillRect(0, 316, 640, 44, kGold);
  picture.FillRect(0, 312, 640, 4, kGoldDark);
  for (int i = 0; i < 8; ++i) {
    const int cx = 60 + i * 74;
    picture.FillEllipse(cx, 338, 16, 16, i % 2 == 0 ? kRed : kInk);
    picture.FillEllipse(cx, 338, 10, 10, kCream);
  }
  c.picturePng = picture.Png();

  // A chip turning on its edge.
  constexpr int kFrames = 12;
  constexpr int kSize = 160;
  // The clear fill must be given, because the default colour is opaque black.
  AdPicture strip(kSize * kFrames, kSize, {0, 0, 0, 0});
  for (int f = 0; f < kFrames; ++f) {
    // The cosine gives the visible width of the turning chip. Frame 0 has radius 64, frame 3 is
    // edge-on and held at 6 so the chip does not vanish, and frame 6 is full width again in the
    // darker red of the back. Radius 64 stays inside the 160-pixel frame, so neighbours do not
    // touch.
    const double turn = std::cos(f * 2.0 * M_PI / kFrames);
    const int rx = std::max(6, static_cast<int>(std::abs(turn) * 64));
    const int cx = f * kSize + kSize / 2;
    strip.FillEllipse(cx, kSize / 2, rx, 64, turn >= 0 ? kRed : Rgba{150, 20, 30, 255});
    strip.FillEllipse(cx, kSize / 2, rx * 3 / 4, 48, kCream);
    strip.FillEllipse(cx, kSize / 2, rx / 2, 32, turn >= 0 ? kRed : Rgba{150, 20, 30, 255});
  }
  c.animationPng = strip.Png();
  c.frames = kFrames;
  c.frameSeconds = 0.08;
  return c;
}

AdCreative DailyBonus() {
  AdCreative c;
  c.name = "daily-bonus";
  c.headline = "Your daily bonus is waiting";
  c.body = "Come back every day: the bonus grows with every day in a row.";
  AdPicture picture(640, 360);
  picture.VerticalGradient({70, 30, 110, 255}, {24, 10, 48, 255});
  for (int i = 0; i < 9; ++i)
    Coin(picture, 80 + i * 60, 300 - (i % 3) * 14, 26, 12);
  // The gift box with its ribbon.
  picture.FillRect(230, 140, 180, 130, kRed);
  picture.FillRect(220, 112, 200, 36, {225, 50, 60, 255});
  picture.FillRect(308, 112, 24, 158, kGold);
  picture.FillEllipse(296, 102, 24, 14, kGold);
  picture.FillEllipse(344, 102, 24, 14, kGold);
  c.picturePng = picture.Png();

  // A coin falling onto a stack and bouncing once.
  constexpr int kFrames = 12;
  constexpr int kSize = 160;
  AdPicture strip(kSize * kFrames, kSize, {0, 0, 0, 0});
  // The falling coin's centre height in each frame. It lands at 118, just above the top coin of
  // the stack at 126, rises to 98 and settles at 118 again. There must be one entry per frame.
  constexpr int kDrops[kFrames] = {10, 30, 55, 85, 110, 118, 104, 98, 104, 118, 118, 118};
  for (int f = 0; f < kFrames; ++f) {
    const int cx = f * kSize + kSize / 2;
    for (int level = 0; level < 3; ++level)
      Coin(strip, cx, 146 - level * 10, 40, 12);
    Coin(strip, cx, kDrops[f], 40, 12);
  }
  c.animationPng = strip.Png();
  c.frames = kFrames;
  c.frameSeconds = 0.1;
  return c;
}

}  // namespace

const std::vector<AdCreative>& AdCreatives::All() {
  // Built once, on the first call, and never changed afterwards, so the pointers Find returns stay
  // valid.
  static const std::vector<AdCreative> all = {Promotion(), DailyBonus()};
  return all;
}

const AdCreative* AdCreatives::Find(std::string_view name) {
  for (const AdCreative& c : All())
    if (c.name == name) return &c;
  return nullptr;
}

}  // namespace server::ads
