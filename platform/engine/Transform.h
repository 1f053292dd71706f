#pragma once

#include "platform/engine/Geometry.h"

namespace engine {

// Anchored layout of a screen object inside its parent's rectangle. With both anchors at one point the
// object has a fixed `size`; with anchors apart it stretches with the parent and `size` is added to the
// stretched extent. `position` is the offset of the pivot from the anchor reference point.
struct Transform {
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 position;
  Vec2 size{100, 100};
  Vec2 scale{1, 1};

  // This object's rectangle in its parent's (unscaled) space.
  Rect LocalRect(const Rect& parent) const {
    float ax0 = parent.x + anchorMin.x * parent.w;
    float ax1 = parent.x + anchorMax.x * parent.w;
    float ay0 = parent.y + anchorMin.y * parent.h;
    float ay1 = parent.y + anchorMax.y * parent.h;
    float w = (ax1 - ax0) + size.x;
    float h = (ay1 - ay0) + size.y;
    float px = ax0 + (ax1 - ax0) * pivot.x + position.x;
    float py = ay0 + (ay1 - ay0) * pivot.y + position.y;
    return {px - pivot.x * w, py - pivot.y * h, w, h};
  }

  // Fills the parent: anchors at the corners, no extra size.
  void Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    position = {0, 0};
    size = {0, 0};
  }
  // Fixed size at `pos` measured from the parent's top-left corner to this object's centre.
  void Place(float x, float y, float w, float h) {
    anchorMin = anchorMax = {0, 0};
    pivot = {0.5f, 0.5f};
    position = {x, y};
    size = {w, h};
  }
};

// A scale-then-translate map from an object's local space to the canvas.
struct Affine {
  float sx = 1, sy = 1, tx = 0, ty = 0;
  Vec2 Apply(Vec2 p) const { return {p.x * sx + tx, p.y * sy + ty}; }
  Rect Apply(const Rect& r) const { return {r.x * sx + tx, r.y * sy + ty, r.w * sx, r.h * sy}; }
  Vec2 Invert(Vec2 p) const { return {(p.x - tx) / (sx == 0 ? 1 : sx), (p.y - ty) / (sy == 0 ? 1 : sy)}; }
  // The map of a child whose rectangle `local` (in this space) is scaled by `scale` around `pivot`.
  Affine Child(const Rect& local, Vec2 pivot, Vec2 scale) const {
    float px = local.x + pivot.x * local.w;
    float py = local.y + pivot.y * local.h;
    return {sx * scale.x, sy * scale.y, sx * (px - scale.x * px) + tx, sy * (py - scale.y * py) + ty};
  }
};

}  // namespace engine
