// SPDX-License-Identifier: MIT
#include "trackball/Module1.h"

#include <cfloat>
#include <cmath>
#include <limits>

// Precision. Every product, sum and difference of two singles in the vector operations is rounded
// to single as it is formed, the plain float arithmetic of C++ on an IEEE machine; built with
// -ffp-contract=off and without fast-math, so that no multiply-add is fused and no expression
// reordered. Square roots, sines, cosines, arctangents and everything done with the double
// constants below are evaluated in double and rounded to single only where a value is stored.
// A float expression evaluated wider (x87) would carry the products unrounded and change results.
#if !defined(FLT_EVAL_METHOD) || FLT_EVAL_METHOD != 0
#error "float arithmetic must round every operation to single (FLT_EVAL_METHOD 0, e.g. SSE2)"
#endif
static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559,
              "IEEE single and double are required");

namespace Module1 {

namespace {
constexpr float kTrackballRadius = 0.8f;                     // bits 0x3F4CCCCD
constexpr double kChordDivisor = 1.6;                        // chord length giving a half turn
constexpr double kInnerThresholdFactor = 0.707106781186548;  // sphere/sheet boundary r * this
constexpr double kSheetDivisor = 1.4142135623731;            // sheet height parameter r / this
constexpr double kPi = 3.14159265358979;
// The decimal texts above are the values; these are the doubles they must become.
static_assert(kTrackballRadius == 0x1.99999ap-1f, "radius bits 0x3F4CCCCD");
static_assert(kInnerThresholdFactor == 0x1.6a09e667f3bd1p-1, "bits 0x3FE6A09E667F3BD1");
static_assert(kSheetDivisor == 0x1.6a09e667f3be3p+0, "bits 0x3FF6A09E667F3BE3");
static_assert(kPi == 0x1.921fb54442d11p+1, "bits 0x400921FB54442D11");
static_assert(kPi / 2 == 1.570796326794895, "half of the pi above, not the double nearest pi/2");
}  // namespace

void VecZero(Vec4& v) {
  v[0] = 0.0f;
  v[1] = 0.0f;
  v[2] = 0.0f;
}

void VecSet(Vec4& v, float x, float y, float z) {
  v[0] = x;
  v[1] = y;
  v[2] = z;
}

void VecSub(const Vec4& a, const Vec4& b, Vec4& c) {
  for (int i = 0; i < 3; ++i) c[i] = a[i] - b[i];
}

void VecCopy(const Vec4& src, Vec4& dst) {
  for (int i = 0; i < 4; ++i) dst[i] = src[i];
}

void VecCross(const Vec4& a, const Vec4& b, Vec4& c) {
  // Built aside first, so that c may be a or b.
  Vec4 t{};
  t[0] = a[1] * b[2] - a[2] * b[1];
  t[1] = a[2] * b[0] - a[0] * b[2];
  t[2] = a[0] * b[1] - a[1] * b[0];
  VecCopy(t, c);
}

double VecLength(const Vec4& v) {
  const float sum = (v[0] * v[0] + v[1] * v[1]) + v[2] * v[2];
  return std::sqrt(static_cast<double>(sum));
}

void VecScale(Vec4& v, float s) {
  for (int i = 0; i < 3; ++i) v[i] = v[i] * s;
}

void VecNormalize(Vec4& v) {
  // A single-precision reciprocal, then a product: unit length only to within rounding.
  const float r = static_cast<float>(1.0 / VecLength(v));
  VecScale(v, r);
}

double VecDot(const Vec4& a, const Vec4& b) {
  const float dot = (a[0] * b[0] + a[1] * b[1]) + a[2] * b[2];
  return dot;
}

void VecAdd(const Vec4& a, const Vec4& b, Vec4& c) {
  for (int i = 0; i < 3; ++i) c[i] = a[i] + b[i];
}

float ProjectToTrackball(float r, float x, float y) {
  const double dx = x;
  const double dy = y;
  const float dist = static_cast<float>(std::sqrt(dx * dx + dy * dy));
  const float limit = static_cast<float>(r * kInnerThresholdFactor);
  if (dist < limit) {
    // Over the sphere of radius r.
    const double rr = static_cast<double>(r) * r;
    const double dd = static_cast<double>(dist) * dist;
    return static_cast<float>(std::sqrt(rr - dd));
  }
  // Over the hyperbolic sheet z = k^2 / dist, which meets the sphere at dist = r / sqrt(2).
  const float k = static_cast<float>(r / kSheetDivisor);
  return static_cast<float>(static_cast<double>(k) * k / dist);
}

double ArcSine(float x) {
  if (x == 1.0f) return kPi / 2;
  const double dx = x;
  return std::atan(dx / std::sqrt(1.0 - dx * dx));
}

void AxisAngleToQuat(Vec4& a, float phi, Vec4& q) {
  VecNormalize(a);
  VecCopy(a, q);
  const double half = static_cast<double>(phi) / 2;
  VecScale(q, static_cast<float>(std::sin(half)));
  q[3] = static_cast<float>(std::cos(half));
}

// Flattened: every operation it calls is inlined into it, so that its scratch vectors stay in
// registers. The arithmetic, and so every result, is the same as with the calls.
[[gnu::flatten]] void TrackballRotation(Vec4& q, float p1x, float p1y, float p2x, float p2y) {
  if (p1x == p2x && p1y == p2y) {
    q = {0.0f, 0.0f, 0.0f, 1.0f};
    return;
  }
  Vec4 p1{};
  Vec4 p2{};
  Vec4 a{};
  Vec4 d{};
  VecSet(p1, p1x, p1y, ProjectToTrackball(kTrackballRadius, p1x, p1y));
  VecSet(p2, p2x, p2y, ProjectToTrackball(kTrackballRadius, p2x, p2y));
  // The later point first: p2 x p1.
  VecCross(p2, p1, a);
  // Two different points can still be parallel in single precision: a fraction of a pixel
  // apart, their cross product rounds to zero (far out on the sheet, or anywhere for a step of
  // a unit in the last place). There is then no axis to turn about; normalising the zero axis
  // would turn the rotation into NaNs, so the step turns by nothing, as for equal points.
  if (VecLength(a) == 0.0) {
    q = {0.0f, 0.0f, 0.0f, 1.0f};
    return;
  }
  VecSub(p1, p2, d);
  float t = static_cast<float>(VecLength(d) / kChordDivisor);
  if (t > 1.0f) t = 1.0f;
  if (t < -1.0f) t = -1.0f;
  const float phi = static_cast<float>(2.0 * ArcSine(t));
  AxisAngleToQuat(a, phi, q);
}

// Flattened like TrackballRotation. It runs once per frame while the cube spins; out-of-line
// vector operations, with the scratch vectors stored and reloaded around each call, cost it
// about a fifth of its time.
[[gnu::flatten]] void ComposeQuats(const Vec4& q1, const Vec4& q2, Vec4& dest) {
  // Everything is read from q1 and q2 before dest is written, so dest may be either of them.
  Vec4 a{};
  Vec4 b{};
  Vec4 c{};
  Vec4 s{};
  VecCopy(q1, a);
  VecScale(a, q2[3]);
  VecCopy(q2, b);
  VecScale(b, q1[3]);
  VecCross(q2, q1, c);
  VecAdd(a, b, s);
  VecAdd(c, s, s);
  // Both terms are singles; their difference formed in double and rounded once is exactly the
  // single difference.
  const float w = static_cast<float>(q1[3] * q2[3] - VecDot(q1, q2));
  dest[0] = s[0];
  dest[1] = s[1];
  dest[2] = s[2];
  dest[3] = w;
  NormalizeQuat(dest);
}

void NormalizeQuat(Vec4& q) {
  const float sum = ((q[0] * q[0] + q[1] * q[1]) + q[2] * q[2]) + q[3] * q[3];
  const float len = static_cast<float>(std::sqrt(static_cast<double>(sum)));
  for (int i = 0; i < 4; ++i) q[i] = q[i] / len;
}

void QuatToMatrix(Mat4& m, const Vec4& q) {
  const float x = q[0];
  const float y = q[1];
  const float z = q[2];
  const float w = q[3];
  // The products and their sums are singles; the factor 2 and the subtraction from 1 are done in
  // double and the result rounded once to single when it is stored.
  auto twice = [](float v) { return static_cast<float>(2.0 * v); };
  auto oneMinusTwice = [](float v) { return static_cast<float>(1.0 - 2.0 * v); };
  m[0] = oneMinusTwice(y * y + z * z);
  m[1] = twice(x * y + z * w);
  m[2] = twice(z * x - y * w);
  m[3] = 0.0f;
  m[4] = twice(x * y - z * w);
  m[5] = oneMinusTwice(z * z + x * x);
  m[6] = twice(y * z + x * w);
  m[7] = 0.0f;
  m[8] = twice(z * x + y * w);
  m[9] = twice(y * z - x * w);
  m[10] = oneMinusTwice(y * y + x * x);
  m[11] = 0.0f;
  m[12] = 0.0f;
  m[13] = 0.0f;
  m[14] = 0.0f;
  m[15] = 1.0f;
}

}  // namespace Module1
