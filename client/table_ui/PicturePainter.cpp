/*
 * Draws the game's pictures in code: card faces and backs, avatars, dealers, a crown, the table
 * top and round cut-outs. The drawing functions each create a Canvas, paint from back to front,
 * since later shapes cover earlier ones, and turn the result into a texture with Finish. Most
 * shapes are point tests, in canvas pixels or in a unit square, which Fill samples and Blend mixes
 * into the pixels.
 */
#include "client/table_ui/PicturePainter.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/FontLibrary.h"
#include "platform/engine/Texture.h"

namespace {

struct Rgba {
  std::uint8_t r, g, b, a;
};
// Takes red, green and blue from the high byte down; the casts keep the low eight bits, so
// 0xc8102e gives 200, 16 and 46.
constexpr Rgba Hex(std::uint32_t rgb, std::uint8_t a = 255) {
  return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
          static_cast<std::uint8_t>(rgb), a};
}

constexpr Rgba kRed = Hex(0xc8102e);
constexpr Rgba kBlack = Hex(0x1a1a1a);
constexpr Rgba kPaper = Hex(0xfdfcf7);
constexpr Rgba kGoldInk = Hex(0xd4a017);

// A point set in a shape's own unit square, u and v from -0.5 to 0.5, v growing downwards.
using Shape = std::function<bool(float u, float v)>;

bool InCircle(float u, float v, float cu, float cv, float r) {
  return (u - cu) * (u - cu) + (v - cv) * (v - cv) <= r * r;
}

// Two circles make the lobes. Below their centres a triangle narrows from a half-width of 0.465,
// close to the lobes' outer edge at 0.47, to a point at v = 0.46.
bool Heart(float u, float v) {
  if (InCircle(u, v, -0.22f, -0.14f, 0.25f) || InCircle(u, v, 0.22f, -0.14f, 0.25f)) return true;
  return v >= -0.14f && v <= 0.46f && std::abs(u) <= 0.465f * (0.46f - v) / 0.6f;
}
// The half-width grows from 0.04 at the top to about 0.23 at the foot.
bool Stem(float u, float v) {
  return v >= 0.05f && v <= 0.48f && std::abs(u) <= 0.04f + (v - 0.05f) * 0.45f;
}
// Negating v turns the heart over, and scaling the coordinates by 1.1 draws it smaller: its point,
// at 0.46 in the heart, lands at v of about -0.38.
bool Spade(float u, float v) {
  return Heart(u * 1.1f, -(v + 0.02f) * 1.1f + 0.06f) || Stem(u, v);
}
bool Club(float u, float v) {
  // The small circle in the middle closes the gap that the three leaves leave between them.
  return InCircle(u, v, 0, -0.23f, 0.2f) || InCircle(u, v, -0.22f, 0.04f, 0.2f) ||
         InCircle(u, v, 0.22f, 0.04f, 0.2f) || InCircle(u, v, 0, -0.02f, 0.1f) || Stem(u, v);
}
bool Diamond(float u, float v) {
  // The weighted distances add up to 1 on a rhombus with half-width 0.38 and half-height 0.5.
  return std::abs(u) / 0.38f + std::abs(v) / 0.5f <= 1.0f;
}

Shape SuitShape(CardSuitEnum suit) {
  switch (suit) {
    case CardSuitEnum::CLUBS:
      return Club;
    case CardSuitEnum::DIAMONDS:
      return Diamond;
    case CardSuitEnum::HEARTS:
      return Heart;
    case CardSuitEnum::SPADES:
      return Spade;
  }
  // Catches a value outside the four cases, so that a callable shape comes back.
  return Diamond;
}

bool IsRed(CardSuitEnum suit) {
  return suit == CardSuitEnum::DIAMONDS || suit == CardSuitEnum::HEARTS;
}

// A 32-bit picture drawn with anti-aliased shapes (4x4 samples a pixel) and blended text.
class Canvas {
 public:
  Canvas(int w, int h) : w_(w), h_(h) {
    // Blend, Mask and MirrorCorner rely on this layout, with alpha in the top byte and blue in the
    // lowest. The fill with 0 makes the whole canvas transparent.
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(surface_, nullptr, 0);
  }
  ~Canvas() {
    if (surface_ != nullptr) SDL_FreeSurface(surface_);
  }
  // Takes over the given surface, which must be non-null and in the same ARGB8888 layout.
  explicit Canvas(SDL_Surface* adopted) : w_(adopted->w), h_(adopted->h), surface_(adopted) {}
  // A copy would share the surface and free it a second time.
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  int W() const { return w_; }
  int H() const { return h_; }

  // `inside` takes canvas coordinates; only the box (x, y, w, h) is visited.
  void Fill(float x, float y, float w, float h, Rgba c, const std::function<bool(float, float)>& inside) {
    // The box is widened to whole pixels and clipped to the canvas, so shapes may hang over the
    // edge; Blend itself checks no bounds.
    const int x0 = std::max(0, static_cast<int>(std::floor(x)));
    const int y0 = std::max(0, static_cast<int>(std::floor(y)));
    const int x1 = std::min(w_, static_cast<int>(std::ceil(x + w)));
    const int y1 = std::min(h_, static_cast<int>(std::ceil(y + h)));
    for (int py = y0; py < y1; ++py) {
      for (int px = x0; px < x1; ++px) {
        // Samples lie at offsets 0.125, 0.375, 0.625 and 0.875 on both axes; 8 hits out of 16 give
        // a coverage of 0.5.
        int hits = 0;
        for (int sy = 0; sy < 4; ++sy)
          for (int sx = 0; sx < 4; ++sx)
            hits += inside(px + (sx + 0.5f) / 4, py + (sy + 0.5f) / 4) ? 1 : 0;
        if (hits > 0) Blend(px, py, c, hits / 16.0f);
      }
    }
  }
  void Shape(const Shape& shape, float cx, float cy, float size, Rgba c, bool upsideDown = false) {
    // The visited box is the unit square itself, so anything of a shape beyond 0.5 from its centre
    // is cut off. Flipping v alone amounts to a half turn, because the suit shapes are symmetric
    // from left to right.
    Fill(cx - size / 2, cy - size / 2, size, size, c, [&](float x, float y) {
      const float u = (x - cx) / size;
      const float v = (y - cy) / size;
      return shape(u, upsideDown ? -v : v);
    });
  }
  void Circle(float cx, float cy, float r, Rgba c) {
    Fill(cx - r, cy - r, 2 * r, 2 * r, c, [&](float x, float y) { return InCircle(x, y, cx, cy, r); });
  }
  void RoundRect(float x, float y, float w, float h, float r, Rgba c) {
    Fill(x, y, w, h, c, [&](float px, float py) {
      // Clamping finds the nearest point of the rectangle shrunk by r on all sides, and the sample
      // is inside when it lies within r of it. r must not exceed half the shorter side, or the
      // clamp bounds would cross.
      const float qx = std::clamp(px, x + r, x + w - r);
      const float qy = std::clamp(py, y + r, y + h - r);
      return px >= x && px <= x + w && py >= y && py <= y + h && InCircle(px, py, qx, qy, r);
    });
  }
  // A rounded rectangle with its edge anti-aliased from the distance to it (fast enough for the whole
  // screen).
  void SmoothRoundRect(float x, float y, float w, float h, float r, Rgba c) {
    const int x0 = std::max(0, static_cast<int>(std::floor(x))),
              x1 = std::min(w_, static_cast<int>(std::ceil(x + w)));
    const int y0 = std::max(0, static_cast<int>(std::floor(y))),
              y1 = std::min(h_, static_cast<int>(std::ceil(y + h)));
    const float cx = x + w / 2, cy = y + h / 2, hx = w / 2 - r, hy = h / 2 - r;
    for (int py = y0; py < y1; ++py)
      for (int px = x0; px < x1; ++px) {
        // dx and dy tell how far the pixel centre lies beyond the rectangle shrunk by r, negative
        // within it. From them d becomes the signed distance to the rounded edge: a centre exactly
        // on the edge gets coverage 0.5, and one half a pixel or more inside gets 1.
        const float dx = std::abs(px + 0.5f - cx) - hx;
        const float dy = std::abs(py + 0.5f - cy) - hy;
        const float outside = std::hypot(std::max(dx, 0.0f), std::max(dy, 0.0f));
        const float d = outside + std::min(std::max(dx, dy), 0.0f) - r;
        const float coverage = std::clamp(0.5f - d, 0.0f, 1.0f);
        if (coverage > 0) Blend(px, py, c, coverage);
      }
  }
  void Polygon(const std::vector<std::pair<float, float>>& points, Rgba c) {
    // The bounds start inside out so that the first point sets all four.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const auto& [px, py] : points) {
      x0 = std::min(x0, px);
      y0 = std::min(y0, py);
      x1 = std::max(x1, px);
      y1 = std::max(y1, py);
    }
    Fill(x0, y0, x1 - x0, y1 - y0, c, [&](float x, float y) {
      bool in = false;
      // Even-odd test: each edge crossed to the right of the sample flips the result. j trails i
      // and starts at the last point, which closes the outline. The first condition rules out
      // level edges, so the division never meets a zero.
      for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        const auto [xi, yi] = points[i];
        const auto [xj, yj] = points[j];
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
      }
      return in;
    });
  }
  // Text centred on (cx, cy).
  void Text(TTF_Font* font, const std::string& text, float cx, float cy, Rgba c) {
    if (font == nullptr) return;
    SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{c.r, c.g, c.b, c.a});
    if (glyphs == nullptr) return;
    // With blending on, the transparent surroundings of the glyphs leave the canvas beneath them
    // intact.
    SDL_SetSurfaceBlendMode(glyphs, SDL_BLENDMODE_BLEND);
    SDL_Rect at{static_cast<int>(std::lround(cx - glyphs->w / 2.0f)),
                static_cast<int>(std::lround(cy - glyphs->h / 2.0f)), glyphs->w, glyphs->h};
    SDL_BlitSurface(glyphs, nullptr, surface_, &at);
    SDL_FreeSurface(glyphs);
  }
  // Copies the top-left box turned half a circle into the bottom-right corner (a card's second index).
  void MirrorCorner(int w, int h) {
    auto* px = static_cast<std::uint32_t*>(surface_->pixels);
    // The pitch is in bytes and a pixel has four, so this is the row step in pixels.
    const int pitch = surface_->pitch / 4;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const std::uint32_t src = px[y * pitch + x];
        // Empty pixels, such as those outside a rounded corner, are not copied. The others replace
        // their target instead of mixing with it, so the index must be complete before this call.
        if ((src >> 24) == 0) continue;
        px[(h_ - 1 - y) * pitch + (w_ - 1 - x)] = src;
      }
  }
  // Keeps only the pixels the mask admits (with its anti-aliased edge).
  void Mask(const std::function<bool(float, float)>& inside) {
    auto* px = static_cast<std::uint32_t*>(surface_->pixels);
    const int pitch = surface_->pitch / 4;
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) {
        int hits = 0;
        for (int sy = 0; sy < 4; ++sy)
          for (int sx = 0; sx < 4; ++sx)
            hits += inside(x + (sx + 0.5f) / 4, y + (sy + 0.5f) / 4) ? 1 : 0;
        std::uint32_t& p = px[y * pitch + x];
        // Alpha shrinks with the share of samples inside while the colour bits stay: 8 hits turn
        // 255 into 127.
        const std::uint32_t a = ((p >> 24) * static_cast<std::uint32_t>(hits)) / 16;
        p = (p & 0x00ffffffu) | (a << 24);
      }
  }
  std::shared_ptr<engine::Texture> Finish(SDL_Renderer* renderer) {
    // Clearing the member as the surface passes to the texture keeps the destructor from freeing
    // it. Nothing may be drawn on the canvas afterwards.
    SDL_Surface* s = std::exchange(surface_, nullptr);
    return std::make_shared<engine::Texture>(renderer, s);
  }

 private:
  void Blend(int x, int y, Rgba c, float coverage) {
    auto* px = static_cast<std::uint32_t*>(surface_->pixels);
    std::uint32_t& p = px[y * (surface_->pitch / 4) + x];
    // Source-over mixing with colours that are not premultiplied, hence the division by the
    // resulting alpha. An opaque colour at coverage 0.5 on an empty pixel gives alpha 128 and the
    // colour unchanged, so edges get no dark fringe.
    const float sa = c.a / 255.0f * coverage;
    const float da = (p >> 24) / 255.0f;
    const float oa = sa + da * (1 - sa);
    auto mix = [&](int shift, std::uint8_t s) {
      const float d = ((p >> shift) & 0xff) / 255.0f;
      // A result that is fully transparent has no colour to recover, and dividing by its alpha
      // would be a division by zero.
      const float o = oa > 0 ? (s / 255.0f * sa + d * da * (1 - sa)) / oa : 0;
      return static_cast<std::uint32_t>(std::lround(std::clamp(o, 0.0f, 1.0f) * 255));
    };
    p = (static_cast<std::uint32_t>(std::lround(oa * 255)) << 24) | (mix(16, c.r) << 16) |
        (mix(8, c.g) << 8) | mix(0, c.b);
  }

  int w_, h_;
  SDL_Surface* surface_ = nullptr;
};

// Pip centres of the number cards, in fractions of the pip field.
const std::vector<std::pair<float, float>>& Pips(int count) {
  // Indexed by the pip count itself, so slot 0 is empty and slot 7 holds seven points. The table
  // is built on the first call and handed out by reference.
  static const std::array<std::vector<std::pair<float, float>>, 11> layouts = {{
      {},
      {{0.5f, 0.5f}},
      {{0.5f, 0}, {0.5f, 1}},
      {{0.5f, 0}, {0.5f, 0.5f}, {0.5f, 1}},
      {{0, 0}, {1, 0}, {0, 1}, {1, 1}},
      {{0, 0}, {1, 0}, {0.5f, 0.5f}, {0, 1}, {1, 1}},
      {{0, 0}, {1, 0}, {0, 0.5f}, {1, 0.5f}, {0, 1}, {1, 1}},
      {{0, 0}, {1, 0}, {0.5f, 0.25f}, {0, 0.5f}, {1, 0.5f}, {0, 1}, {1, 1}},
      {{0, 0}, {1, 0}, {0.5f, 0.25f}, {0, 0.5f}, {1, 0.5f}, {0.5f, 0.75f}, {0, 1}, {1, 1}},
      {{0, 0}, {1, 0}, {0, 0.333f}, {1, 0.333f}, {0.5f, 0.5f}, {0, 0.667f}, {1, 0.667f}, {0, 1}, {1, 1}},
      {{0, 0},
       {1, 0},
       {0.5f, 0.167f},
       {0, 0.333f},
       {1, 0.333f},
       {0, 0.667f},
       {1, 0.667f},
       {0.5f, 0.833f},
       {0, 1},
       {1, 1}},
  }};
  // A count out of range takes the nearest layout instead of reading past the table.
  return layouts[static_cast<std::size_t>(std::clamp(count, 0, 10))];
}

std::string RankText(CardRankEnum rank) {
  const int r = static_cast<int>(rank);
  // Number ranks count from 0 for the two, so a value of 8 reads as 10.
  if (r <= static_cast<int>(CardRankEnum::CARD_10)) return std::to_string(r + 2);
  switch (rank) {
    case CardRankEnum::JACK:
      return "J";
    case CardRankEnum::QUEEN:
      return "Q";
    case CardRankEnum::KING:
      return "K";
    default:
      return "A";
  }
}

// A court card's figure: head, shoulders in the suit's colour, and what the rank wears on its head.
void CourtFigure(Canvas& c, CardRankEnum rank, CardSuitEnum suit, Rgba ink) {
  // The figure is centred across the card, but its heights are fixed pixels and do not follow a
  // change of card height.
  const float cx = c.W() / 2.0f;
  c.RoundRect(15, 13, c.W() - 30, c.H() - 26, 4, Hex(0xf3e2b3));
  const Rgba robe = IsRed(suit) ? Hex(0xb22234) : Hex(0x2b4a8b);
  // The robe comes before the head, whose lower edge at y = 53 covers the robe's top at 52.
  c.Polygon({{cx - 16, 74}, {cx + 16, 74}, {cx + 10, 52}, {cx - 10, 52}}, robe);
  c.Circle(cx, 44, 9, Hex(0xf1c27d));
  c.Circle(cx - 3, 43, 1.2f, kBlack);
  c.Circle(cx + 3, 43, 1.2f, kBlack);
  if (rank == CardRankEnum::KING) {
    c.Polygon(
        {{cx - 9, 35}, {cx - 9, 27}, {cx - 4.5f, 31}, {cx, 25}, {cx + 4.5f, 31}, {cx + 9, 27}, {cx + 9, 35}},
        kGoldInk);
    c.RoundRect(cx - 5, 50, 10, 5, 2, Hex(0x6b4423));  // beard
  } else if (rank == CardRankEnum::QUEEN) {
    c.Polygon({{cx - 8, 35}, {cx - 6, 29}, {cx + 6, 29}, {cx + 8, 35}}, kGoldInk);
    c.Circle(cx, 28, 2.2f, kRed);
    c.Circle(cx - 10, 46, 3.5f, Hex(0x8b5a2b));  // hair
    c.Circle(cx + 10, 46, 3.5f, Hex(0x8b5a2b));
  } else {
    // CardFace has already taken out the ace, so what reaches this branch is the jack.
    c.RoundRect(cx - 10, 31, 20, 6, 2, robe);  // cap
    c.Circle(cx + 9, 31, 2.5f, kGoldInk);
  }
  c.Shape(SuitShape(suit), cx, 63, 9, ink);
}

}  // namespace

std::shared_ptr<engine::Texture> PicturePainter::CardFace(SDL_Renderer* renderer, engine::FontLibrary& fonts,
                                                          CardSuitEnum suit, CardRankEnum rank) {
  Canvas c(kCardWidth, kCardHeight);
  const Rgba ink = IsRed(suit) ? kRed : kBlack;
  // The grey shape is one pixel larger on each side than the paper over it, which leaves a thin
  // edge line.
  c.RoundRect(0, 0, kCardWidth, kCardHeight, 6, Hex(0x9a9a9a));
  c.RoundRect(1, 1, kCardWidth - 2, kCardHeight - 2, 5, kPaper);
  const Shape shape = SuitShape(suit);
  const int r = static_cast<int>(rank);
  // Tested first, so that the comparison with JACK below cannot take the ace for a court card.
  if (rank == CardRankEnum::ACE) {
    c.Shape(shape, kCardWidth / 2.0f, kCardHeight / 2.0f, 30, ink);
  } else if (r >= static_cast<int>(CardRankEnum::JACK)) {
    CourtFigure(c, rank, suit, ink);
  } else {
    // The pips stand in three columns inside the corner indices; those below the middle stand on their heads.
    const float left = 23, right = 41, top = 17, bottom = 73;
    // A pip at (0.5, 0.25) lands at x = 32, y = 31. The limit of 0.55 keeps the middle row at 0.5
    // upright and turns the row at 0.667.
    for (const auto& [fx, fy] : Pips(r + 2))
      c.Shape(shape, left + fx * (right - left), top + fy * (bottom - top), 11, ink, fy > 0.55f);
  }
  // The corner index: the rank over a small suit, at the top left and turned at the bottom right.
  const std::string text = RankText(rank);
  // Ten is the one rank with two characters and gets a smaller font to fit the corner.
  TTF_Font* font = fonts.Get(engine::Script::Latin, true, text.size() > 1 ? 14 : 16);
  c.Text(font, text, 9, 10, ink);
  c.Shape(shape, 9, 24, 9, ink);
  // The box holds the whole index: the small suit, centred at 24 with size 9, ends at 28.5.
  c.MirrorCorner(18, 30);
  return c.Finish(renderer);
}

std::shared_ptr<engine::Texture> PicturePainter::CardBack(SDL_Renderer* renderer) {
  Canvas c(kCardWidth, kCardHeight);
  c.RoundRect(0, 0, kCardWidth, kCardHeight, 6, Hex(0xf5f5f5));
  c.RoundRect(3, 3, kCardWidth - 6, kCardHeight - 6, 4, Hex(0x7a1020));
  // A lattice of small diamonds inside a gold rule.
  c.Fill(5, 5, kCardWidth - 10, kCardHeight - 10, Hex(0xa3182e), [](float x, float y) {
    // x + y is constant along one diagonal and x - y along the other, so remainders below 1.6 out
    // of 10 draw two sets of crossing bands.
    const float u = std::fmod(x + y, 10.0f);
    // fmod keeps the sign of its dividend. The added 1000 keeps x - y positive; negative
    // remainders would all pass the test below and fill that side.
    const float v = std::fmod(x - y + 1000.0f, 10.0f);
    return u < 1.6f || v < 1.6f;
  });
  c.Fill(5, 5, kCardWidth - 10, kCardHeight - 10, kGoldInk, [](float x, float y) {
    const bool outer = x >= 6 && x <= kCardWidth - 6 && y >= 6 && y <= kCardHeight - 6;
    const bool inner = x >= 7.2f && x <= kCardWidth - 7.2f && y >= 7.2f && y <= kCardHeight - 7.2f;
    // Inside the outer rectangle but not the inner one leaves a frame 1.2 pixels wide.
    return outer && !inner;
  });
  c.Shape(Diamond, kCardWidth / 2.0f, kCardHeight / 2.0f, 22, kGoldInk);
  // The smaller diamond has the ground colour of the back, so the larger one shows as a gold
  // outline.
  c.Shape(Diamond, kCardWidth / 2.0f, kCardHeight / 2.0f, 12, Hex(0x7a1020));
  return c.Finish(renderer);
}

std::shared_ptr<engine::Texture> PicturePainter::Avatar(SDL_Renderer* renderer, int size) {
  Canvas c(size, size);
  // Measures are fractions of the size, so the proportions hold at any size.
  const float s = static_cast<float>(size);
  c.Circle(s / 2, s / 2, s / 2, Hex(0x36566e));
  c.Circle(s / 2, s * 0.4f, s * 0.19f, Hex(0xb8cbd9));
  c.Fill(0, 0, s, s, Hex(0xb8cbd9), [s](float x, float y) {
    // The shoulders are a circle centred near the bottom edge; the second test trims them to the
    // background disc.
    return InCircle(x, y, s / 2, s * 0.98f, s * 0.36f) && InCircle(x, y, s / 2, s / 2, s / 2);
  });
  return c.Finish(renderer);
}

std::shared_ptr<engine::Texture> PicturePainter::Dealer(SDL_Renderer* renderer, int size, int look) {
  static constexpr std::array<std::uint32_t, kDealerCount> kHair = {0x2b1b10, 0x7b3f00, 0x111111};
  static constexpr std::array<std::uint32_t, kDealerCount> kSkin = {0xe0ac69, 0xf1c27d, 0xc68642};
  static constexpr std::array<std::uint32_t, kDealerCount> kVest = {0x6a1b9a, 0x1565c0, 0xb71c1c};
  // A look out of range takes the nearest entry of the three colour tables.
  const auto i = static_cast<std::size_t>(std::clamp(look, 0, kDealerCount - 1));
  Canvas c(size, size);
  const float s = static_cast<float>(size);
  c.Circle(s / 2, s / 2, s / 2, Hex(0xf0b000));
  // Three pixels smaller than the disc beneath, which stays visible as a gold ring. The vest is
  // trimmed to this same radius to keep off the ring.
  c.Circle(s / 2, s / 2, s / 2 - 3, Hex(0x1d4d3a));
  // Shoulders in a vest over a white shirt, then the head and its hair.
  c.Fill(0, 0, s, s, Hex(kVest[i]), [s](float x, float y) {
    return InCircle(x, y, s / 2, s * 1.02f, s * 0.38f) && InCircle(x, y, s / 2, s / 2, s / 2 - 3);
  });
  c.Polygon({{s * 0.44f, s * 0.68f}, {s * 0.56f, s * 0.68f}, {s / 2, s * 0.9f}}, Hex(0xffffff));
  c.Polygon({{s * 0.43f, s * 0.7f}, {s / 2, s * 0.74f}, {s * 0.57f, s * 0.7f}, {s / 2, s * 0.78f}},
            Hex(0x111111));
  // Drawn before the face, which covers its middle and leaves a rim of hair 0.05 of the size wide.
  if (look == 1) c.Circle(s / 2, s * 0.42f, s * 0.24f, Hex(kHair[i]));  // long hair behind the face
  c.Circle(s / 2, s * 0.42f, s * 0.19f, Hex(kSkin[i]));
  // Cut off at 0.33 of the size, so the hair drawn over the face covers just the top of the head.
  c.Fill(0, 0, s, s * 0.4f, Hex(kHair[i]),
         [s](float x, float y) { return InCircle(x, y, s / 2, s * 0.4f, s * 0.2f) && y < s * 0.33f; });
  c.Circle(s * 0.43f, s * 0.43f, s * 0.022f, Hex(0x222222));
  c.Circle(s * 0.57f, s * 0.43f, s * 0.022f, Hex(0x222222));
  // The part of the circle below 0.515 of the size forms a smile; the box also trims its sides.
  c.Fill(s * 0.42f, s * 0.5f, s * 0.16f, s * 0.06f, Hex(0x8d3b2f),
         [s](float x, float y) { return InCircle(x, y, s / 2, s * 0.48f, s * 0.07f) && y > s * 0.515f; });
  return c.Finish(renderer);
}

std::shared_ptr<engine::Texture> PicturePainter::Crown(SDL_Renderer* renderer, int width, int height) {
  Canvas c(width, height);
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  // The outline runs from the left tip to the right one and back along the base; the middle tip
  // reaches the top edge, while the outer two start a quarter of the way down.
  c.Polygon({{0, h * 0.25f},
             {w * 0.25f, h * 0.6f},
             {w * 0.5f, 0},
             {w * 0.75f, h * 0.6f},
             {w, h * 0.25f},
             {w * 0.9f, h},
             {w * 0.1f, h}},
            Hex(0xffc400));
  // Jewel radii follow the height alone, so they stay round whatever the width.
  c.Circle(w * 0.5f, h * 0.75f, h * 0.12f, kRed);
  c.Circle(w * 0.25f, h * 0.8f, h * 0.08f, Hex(0x1e88e5));
  c.Circle(w * 0.75f, h * 0.8f, h * 0.08f, Hex(0x43a047));
  return c.Finish(renderer);
}

std::shared_ptr<engine::Texture> PicturePainter::TableTop(SDL_Renderer* renderer, int width, int height) {
  Canvas c(width, height);
  c.SmoothRoundRect(0, 0, static_cast<float>(width), static_cast<float>(height), 0, Hex(0x06281b));
  // The four table layers share the centre (640, 342), and each radius is half its layer's height,
  // which makes the ends half circles. Their places are fixed pixels: width and height size just
  // the ground, and a canvas under 1184 by 592 would cut the table off.
  c.SmoothRoundRect(96, 92, 1088, 500, 250, Hex(0x4a2a12));
  c.SmoothRoundRect(116, 112, 1048, 460, 230, Hex(0x8a5a2b));
  c.SmoothRoundRect(128, 124, 1024, 436, 218, Hex(0x0b3d2a));
  c.SmoothRoundRect(260, 196, 760, 292, 146, Hex(0x11573c));
  return c.Finish(renderer);
}

std::shared_ptr<engine::Texture> PicturePainter::Round(SDL_Renderer* renderer,
                                                       const engine::Texture& picture) {
  SDL_Surface* source = picture.Pixels();
  if (source == nullptr) return nullptr;
  // Works on a converted copy, so the picture passed in keeps its pixels and Mask gets the layout
  // it needs.
  SDL_Surface* copy = SDL_ConvertSurfaceFormat(source, SDL_PIXELFORMAT_ARGB8888, 0);
  if (copy == nullptr) return nullptr;
  Canvas c(copy);
  // The circle takes half the shorter side: a 100 by 60 picture keeps a centred disc of radius 30,
  // and the texture keeps its full size with the rest transparent.
  const float r = std::min(source->w, source->h) / 2.0f;
  const float cx = source->w / 2.0f, cy = source->h / 2.0f;
  c.Mask([=](float x, float y) { return InCircle(x, y, cx, cy, r); });
  return c.Finish(renderer);
}
