/*
 * Value types for points and boxes in float canvas pixels, with memberwise equality.
 */
#pragma once

namespace engine {

// Logical pixels: origin at the top-left of the 1280x720 canvas, y grows downwards.
struct Vec2 {
  float x = 0;
  float y = 0;
  friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
  friend bool operator==(Vec2 a, Vec2 b) = default;
};

struct Rect {
  float x = 0;
  float y = 0;
  float w = 0;
  float h = 0;
  // The left and top edges count as inside, the right and bottom do not: x 0 with w 10 holds 0 but
  // not 10, so boxes sharing an edge do not both claim a point.
  bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
  Vec2 Center() const { return {x + w * 0.5f, y + h * 0.5f}; }
  Rect Intersect(const Rect& o) const;
  friend bool operator==(const Rect& a, const Rect& b) = default;
};

// Disjoint boxes give size zero, not a negative one: spans 0..10 and 6..16 give x 6, w 4.
inline Rect Rect::Intersect(const Rect& o) const {
  float x0 = x > o.x ? x : o.x;
  float y0 = y > o.y ? y : o.y;
  float x1 = (x + w) < (o.x + o.w) ? (x + w) : (o.x + o.w);
  float y1 = (y + h) < (o.y + o.h) ? (y + h) : (o.y + o.h);
  return {x0, y0, x1 > x0 ? x1 - x0 : 0, y1 > y0 ? y1 - y0 : 0};
}

inline constexpr float kCanvasWidth = 1280;
inline constexpr float kCanvasHeight = 720;

}  // namespace engine
