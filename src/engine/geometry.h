#pragma once
// Small value types of the display layer: colours, points, rectangles and 2D affine transforms.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

// A colour with components from 0 to 1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(const Color&, const Color&) = default;
};

struct Point {
  double x = 0, y = 0;
};

struct Size {
  double width = 0, height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

// An axis-aligned rectangle: left, top, width, height.
struct Bounds {
  double x = 0, y = 0, width = 0, height = 0;
  bool contains(double px, double py) const { return px >= x && py >= y && px < x + width && py < y + height; }
  bool isEmpty() const { return width <= 0 || height <= 0; }
  double right() const { return x + width; }
  double bottom() const { return y + height; }
  Bounds intersect(const Bounds& o) const {
    double l = std::max(x, o.x), t = std::max(y, o.y);
    double r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
    return {l, t, std::max(0.0, r - l), std::max(0.0, b - t)};
  }
};

// A rectangle of whole canvas pixels: left, top, width, height.
struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool isEmpty() const { return w <= 0 || h <= 0; }
  int right() const { return x + w; }
  int bottom() const { return y + h; }
  int64_t area() const { return isEmpty() ? 0 : int64_t{w} * int64_t{h}; }
  bool intersects(const PixelRect& o) const {
    return !isEmpty() && !o.isEmpty() && x < o.right() && o.x < right() && y < o.bottom() && o.y < bottom();
  }
  // Whether every pixel of o lies inside (an empty o lies inside anything).
  bool contains(const PixelRect& o) const {
    return o.isEmpty() || (!isEmpty() && o.x >= x && o.y >= y && o.right() <= right() && o.bottom() <= bottom());
  }
  PixelRect intersect(const PixelRect& o) const {
    const int l = std::max(x, o.x), t = std::max(y, o.y);
    const int r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
    return {l, t, std::max(0, r - l), std::max(0, b - t)};
  }
  // The smallest rectangle holding both; an empty one adds nothing.
  PixelRect unite(const PixelRect& o) const {
    if (o.isEmpty()) return *this;
    if (isEmpty()) return o;
    const int l = std::min(x, o.x), t = std::min(y, o.y);
    return {l, t, std::max(right(), o.right()) - l, std::max(bottom(), o.bottom()) - t};
  }
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// Maps local coordinates to parent coordinates: (x', y') = (a x + c y + tx, b x + d y + ty).
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // this after inner: first inner, then this.
  Affine operator*(const Affine& inner) const {
    return {a * inner.a + c * inner.b, b * inner.a + d * inner.b, a * inner.c + c * inner.d,
            b * inner.c + d * inner.d, a * inner.tx + c * inner.ty + tx, b * inner.tx + d * inner.ty + ty};
  }
  double determinant() const { return a * d - b * c; }
  Affine inverse() const {
    double det = determinant();
    if (det == 0) return {0, 0, 0, 0, 0, 0};
    double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
  }
  // Translation, then rotation (degrees, clockwise on screen), then scale.
  static Affine make(double x, double y, double rotationDeg, double sx, double sy) {
    double rad = rotationDeg * 3.14159265358979323846 / 180.0;
    double cs = std::cos(rad), sn = std::sin(rad);
    return {cs * sx, sn * sx, -sn * sy, cs * sy, x, y};
  }
  bool isAxisAligned() const { return b == 0 && c == 0; }
};

}  // namespace engine
