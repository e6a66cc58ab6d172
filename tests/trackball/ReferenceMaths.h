// SPDX-License-Identifier: MIT
// The trackball formulas written out once more, straight from their definitions and without the
// vector operations: every product, sum and difference of two singles is formed exactly in double
// and then rounded to single by Single(), left to right as the formulas are written. The tests
// compare the module with this to the bit.
#pragma once

#include <cmath>

#include "FloatCompare.h"

namespace trackball_test::reference {

// The constants by their bit patterns, so that a mistyped decimal in the module shows up.
inline const float kRadius = FloatFromBits(0x3F4CCCCDu);
inline const double kInnerFactor = DoubleFromBits(0x3FE6A09E667F3BD1ull);
inline const double kSheetDivisor = DoubleFromBits(0x3FF6A09E667F3BE3ull);
inline const double kPi = DoubleFromBits(0x400921FB54442D11ull);
constexpr double kChordDivisor = 1.6;

inline float Mul(float a, float b) { return Single(static_cast<double>(a) * b); }
inline float Add(float a, float b) { return Single(static_cast<double>(a) + b); }
inline float Sub(float a, float b) { return Single(static_cast<double>(a) - b); }

// The single-precision height L at which the sphere meets the sheet for the radius 0.8.
inline float SheetParameter() { return Single(kRadius / kSheetDivisor); }

inline float Height(float x, float y) {
  const double dx = x;
  const double dy = y;
  const float dist = Single(std::sqrt(dx * dx + dy * dy));
  const float limit = Single(kRadius * kInnerFactor);
  if (dist < limit) {
    return Single(
        std::sqrt(static_cast<double>(kRadius) * kRadius - static_cast<double>(dist) * dist));
  }
  const double k = SheetParameter();
  return Single(k * k / dist);
}

inline double Asin(float x) {
  if (x == 1.0f) return kPi / 2;
  const double dx = x;
  return std::atan(dx / std::sqrt(1.0 - dx * dx));
}

inline Module1::Vec4 Rotation(float p1x, float p1y, float p2x, float p2y) {
  if (p1x == p2x && p1y == p2y) return {0.0f, 0.0f, 0.0f, 1.0f};
  const float p1z = Height(p1x, p1y);
  const float p2z = Height(p2x, p2y);
  // Axis p2 x p1.
  float ax = Sub(Mul(p2y, p1z), Mul(p2z, p1y));
  float ay = Sub(Mul(p2z, p1x), Mul(p2x, p1z));
  float az = Sub(Mul(p2x, p1y), Mul(p2y, p1x));
  const float dx = Sub(p1x, p2x);
  const float dy = Sub(p1y, p2y);
  const float dz = Sub(p1z, p2z);
  const float chordSquared = Add(Add(Mul(dx, dx), Mul(dy, dy)), Mul(dz, dz));
  float t = Single(std::sqrt(static_cast<double>(chordSquared)) / kChordDivisor);
  if (t > 1.0f) t = 1.0f;
  const float phi = Single(2.0 * Asin(t));
  const float axisSquared = Add(Add(Mul(ax, ax), Mul(ay, ay)), Mul(az, az));
  const float inverseLength = Single(1.0 / std::sqrt(static_cast<double>(axisSquared)));
  ax = Mul(ax, inverseLength);
  ay = Mul(ay, inverseLength);
  az = Mul(az, inverseLength);
  const float s = Single(std::sin(static_cast<double>(phi) / 2));
  const float c = Single(std::cos(static_cast<double>(phi) / 2));
  return {Mul(ax, s), Mul(ay, s), Mul(az, s), c};
}

inline Module1::Vec4 Normalized(const Module1::Vec4& q) {
  const float sum =
      Add(Add(Add(Mul(q[0], q[0]), Mul(q[1], q[1])), Mul(q[2], q[2])), Mul(q[3], q[3]));
  const float len = Single(std::sqrt(static_cast<double>(sum)));
  return {Single(static_cast<double>(q[0]) / len), Single(static_cast<double>(q[1]) / len),
          Single(static_cast<double>(q[2]) / len), Single(static_cast<double>(q[3]) / len)};
}

// The normalised Hamilton product q2 q1: (w1 v2 + w2 v1 + v2 x v1, w1 w2 - v1 . v2), each vector
// component summed as cross + (v1 w2 + v2 w1).
inline Module1::Vec4 Product(const Module1::Vec4& q1, const Module1::Vec4& q2) {
  const float cx = Sub(Mul(q2[1], q1[2]), Mul(q2[2], q1[1]));
  const float cy = Sub(Mul(q2[2], q1[0]), Mul(q2[0], q1[2]));
  const float cz = Sub(Mul(q2[0], q1[1]), Mul(q2[1], q1[0]));
  const float dot = Add(Add(Mul(q1[0], q2[0]), Mul(q1[1], q2[1])), Mul(q1[2], q2[2]));
  const Module1::Vec4 raw = {
      Add(cx, Add(Mul(q1[0], q2[3]), Mul(q2[0], q1[3]))),
      Add(cy, Add(Mul(q1[1], q2[3]), Mul(q2[1], q1[3]))),
      Add(cz, Add(Mul(q1[2], q2[3]), Mul(q2[2], q1[3]))),
      Sub(Mul(q1[3], q2[3]), dot),
  };
  return Normalized(raw);
}

inline Module1::Mat4 Matrix(const Module1::Vec4& q) {
  const float x = q[0];
  const float y = q[1];
  const float z = q[2];
  const float w = q[3];
  auto twice = [](float v) { return Single(2.0 * v); };
  auto oneMinusTwice = [](float v) { return Single(1.0 - 2.0 * v); };
  return {
      oneMinusTwice(Add(Mul(y, y), Mul(z, z))),
      twice(Add(Mul(x, y), Mul(z, w))),
      twice(Sub(Mul(z, x), Mul(y, w))),
      0.0f,
      twice(Sub(Mul(x, y), Mul(z, w))),
      oneMinusTwice(Add(Mul(z, z), Mul(x, x))),
      twice(Add(Mul(y, z), Mul(x, w))),
      0.0f,
      twice(Add(Mul(z, x), Mul(y, w))),
      twice(Sub(Mul(y, z), Mul(x, w))),
      oneMinusTwice(Add(Mul(y, y), Mul(x, x))),
      0.0f,
      0.0f,
      0.0f,
      0.0f,
      1.0f,
  };
}

}  // namespace trackball_test::reference
