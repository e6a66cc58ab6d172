// SPDX-License-Identifier: MIT
// The trackball: lifting a point onto the sphere or the sheet, the arcsine, the axis-angle
// quaternion and the rotation of one drag step.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "FloatCompare.h"
#include "ReferenceMaths.h"
#include "trackball/Module1.h"

namespace trackball_test {
namespace {

using Module1::Vec4;

const float kRadius = reference::kRadius;
// The single height at which sphere and sheet meet for the radius 0.8.
const float kL = Single(kRadius * reference::kInnerFactor);

std::string Point(float r, float x, float y) {
  return "r=" + Describe(r) + " x=" + Describe(x) + " y=" + Describe(y);
}

std::string Step(float p1x, float p1y, float p2x, float p2y) {
  return "(" + Describe(p1x) + ", " + Describe(p1y) + ") -> (" + Describe(p2x) + ", " +
         Describe(p2y) + ")";
}

TEST(ProjectToTrackball, HeightsOnSphereAndSheet) {
  const double rr = static_cast<double>(kRadius) * kRadius;
  const float belowL = std::nextafter(kL, 0.0f);
  const float aboveL = std::nextafter(kL, 1.0f);
  struct Case {
    float r, x, y;
    float expected;
  };
  const std::vector<Case> cases = {
      {kRadius, 0, 0, FloatFromBits(0x3F4CCCCDu)},
      {kRadius, 0.5f, 0, Single(std::sqrt(0.39))},
      {kRadius, -0.5f, 0, Single(std::sqrt(0.39))},
      {kRadius, 0, 0.5f, Single(std::sqrt(0.39))},
      {kRadius, 3, 4, Single(0.32 / 5)},
      // L * L stored as a single: one unit above the single nearest 0.32.
      {kRadius, 1, 0, std::nextafter(0.32f, 1.0f)},
      // The distance rounds to the limit itself, so the sheet applies and gives L back; the
      // sphere would have given the single one unit below L.
      {kRadius, 0.4f, 0.4f, kL},
      {kRadius, kL, 0, kL},
      {kRadius, belowL, 0, Single(std::sqrt(rr - static_cast<double>(belowL) * belowL))},
      {kRadius, aboveL, 0, Single(static_cast<double>(kL) * kL / aboveL)},
      {1, 0, 0, 1},
      {2, 0.6f, 0.8f, Single(std::sqrt(3.0))},
  };
  for (const Case& k : cases) {
    EXPECT_TRUE(
        SameBits(Point(k.r, k.x, k.y), k.expected, Module1::ProjectToTrackball(k.r, k.x, k.y)));
  }
  // The sheet parameter and the limit are the same single for r = 0.8, so the height is
  // continuous at the limit.
  EXPECT_TRUE(SameBits("r / 1.4142135623731", kL, reference::SheetParameter()));
}

TEST(ArcSine, ExactValues) {
  struct Case {
    float x;
    double expected;
  };
  const std::vector<Case> cases = {
      // 3.14159265358979 / 2, not the double nearest pi / 2 (bits ...2D18).
      {1.0f, DoubleFromBits(0x3FF921FB54442D11ull)},
      {0.0f, 0.0},
  };
  for (const Case& k : cases)
    EXPECT_TRUE(SameBits(Describe(k.x), k.expected, Module1::ArcSine(k.x)));
}

TEST(ArcSine, AgreesWithLibraryArcsine) {
  const double pi = std::acos(-1.0);
  struct Case {
    float x;
    double expected;
    std::int64_t ulps;
  };
  const std::vector<Case> cases = {
      {0.5f, pi / 6, 2},
      {-0.5f, -pi / 6, 2},
      {0.1f, std::asin(static_cast<double>(0.1f)), 4},
      {0.7f, std::asin(static_cast<double>(0.7f)), 4},
      {0.99f, std::asin(static_cast<double>(0.99f)), 4},
      {std::nextafter(1.0f, 0.0f), std::asin(static_cast<double>(std::nextafter(1.0f, 0.0f))), 4},
      {1e-20f, static_cast<double>(1e-20f), 1},
  };
  for (const Case& k : cases) {
    EXPECT_TRUE(WithinUlps(Describe(k.x), k.expected, Module1::ArcSine(k.x), k.ulps));
  }
}

TEST(AxisAngleToQuat, NormalisesAxisInPlaceAndHalvesTheAngle) {
  using reference::Mul;
  const float quarter = Single(std::acos(-1.0) / 2);
  const float s = Single(std::sin(static_cast<double>(quarter) / 2));
  const float c = Single(std::cos(static_cast<double>(quarter) / 2));
  const float s1 = Single(std::sin(0.5));
  const float c1 = Single(std::cos(0.5));
  struct Case {
    Vec4 axis;
    float phi;
    Vec4 expectedAxis;
    Vec4 expectedQ;
  };
  const std::vector<Case> cases = {
      {{0, 0, 2, 7}, quarter, {0, 0, 1, 7}, {0, 0, s, c}},
      {{3, 4, 0, 1}, 1.0f, {0.6f, 0.8f, 0, 1}, {Mul(0.6f, s1), Mul(0.8f, s1), 0, c1}},
      {{-5, 0, 0, 0}, 0.0f, {-1, 0, 0, 0}, {-0.0f, 0, 0, 1}},
  };
  for (const Case& k : cases) {
    Vec4 axis = k.axis;
    Vec4 q = {9, 9, 9, 9};
    Module1::AxisAngleToQuat(axis, k.phi, q);
    const std::string input = "axis " + Describe(k.axis) + ", phi " + Describe(k.phi);
    EXPECT_TRUE(SameBits(input + " [axis]", k.expectedAxis, axis));
    EXPECT_TRUE(SameBits(input + " [q]", k.expectedQ, q));
  }
}

TEST(TrackballRotation, SamePointGivesIdentityWhateverQHeld) {
  struct Case {
    float p1x, p1y, p2x, p2y;
    Vec4 before;
  };
  const std::vector<Case> cases = {
      {0.3f, -0.2f, 0.3f, -0.2f, {9, 9, 9, 9}},
      {0, 0, 0, 0, {0, 0, 0, 0}},
      {-0.0f, 0.0f, 0.0f, -0.0f, {9, 9, 9, 9}},
      {1, 1, 1, 1, {0.5f, 0.5f, 0.5f, 0.5f}},
  };
  for (const Case& k : cases) {
    Vec4 q = k.before;
    Module1::TrackballRotation(q, k.p1x, k.p1y, k.p2x, k.p2y);
    EXPECT_TRUE(SameBits(Step(k.p1x, k.p1y, k.p2x, k.p2y) + " on q=" + Describe(k.before),
                         Vec4{0, 0, 0, 1}, q));
  }
}

// A step to the right from the centre turns about -y, one upward about +x, by the same angle
// 2 asin(|p1 - p2| / 1.6).
TEST(TrackballRotation, SmallStepsFromTheCentre) {
  const double dx = 0.1f;
  const double p2z = Single(std::sqrt(static_cast<double>(kRadius) * kRadius - dx * dx));
  const double dz = static_cast<double>(kRadius) - p2z;
  const double halfAngle = std::asin(std::sqrt(dx * dx + dz * dz) / 1.6);
  const float s = Single(std::sin(halfAngle));
  const float c = Single(std::cos(halfAngle));

  Vec4 right{};
  Module1::TrackballRotation(right, 0, 0, 0.1f, 0);
  Vec4 up{};
  Module1::TrackballRotation(up, 0, 0, 0, 0.1f);
  EXPECT_EQ(right[0], 0.0f) << Describe(right);
  EXPECT_TRUE(WithinUlps("(0, 0) -> (0.1, 0) [1]", -s, right[1], 4));
  EXPECT_EQ(right[2], 0.0f) << Describe(right);
  EXPECT_TRUE(WithinUlps("(0, 0) -> (0.1, 0) [3]", c, right[3], 2));
  EXPECT_TRUE(SameBits("(0, 0) -> (0, 0.1) against (0, 0) -> (0.1, 0)",
                       Vec4{-right[1], 0, 0, right[3]}, up));
}

// The turn follows the pointer: about -y for a step to the right (x growing), about +y to the
// left, about +x for a step with y growing and about -x against it, always by a positive angle
// below a half turn, wherever the step starts, over the sphere or over the sheet.
TEST(TrackballRotation, SmallStepsTurnAboutTheExpectedAxis) {
  const float step = 2.0f / 300;
  struct Direction {
    const char* name;
    float dx, dy;
    int axis;  // element that carries the turn
    float sign;
  };
  const Direction directions[] = {
      {"right", step, 0, 1, -1},
      {"left", -step, 0, 1, +1},
      {"y up", 0, step, 0, +1},
      {"y down", 0, -step, 0, -1},
  };
  const float starts[][2] = {{0, 0}, {0.3f, 0.2f}, {-0.5f, 0.1f}, {0.9f, 0}, {0, -0.95f}, {-1, 1}};
  for (const Direction& d : directions) {
    for (const auto& p : starts) {
      Vec4 q{};
      Module1::TrackballRotation(q, p[0], p[1], p[0] + d.dx, p[1] + d.dy);
      const std::string input = std::string(d.name) + " from " + Describe(p[0]) + ", " +
                                Describe(p[1]) + ": q = " + Describe(q);
      EXPECT_GT(d.sign * q[d.axis], 0.0f) << input;
      EXPECT_GT(std::fabs(q[d.axis]), std::fabs(q[1 - d.axis])) << input;
      EXPECT_GT(q[3], 0.0f) << input;
      EXPECT_LT(q[3], 1.0f) << input;
    }
  }
}

// Lifted points 1.6 or more apart give t = 1 and phi = 2 * 1.570796326794895 rounded to a
// single, which lies just above pi: the scalar part is a tiny negative number, not 0. (The sign
// of a zero element follows from the order of the cross product and is not asked for here.)
TEST(TrackballRotation, HalfTurnAtLongChords) {
  const float phi = Single(2 * DoubleFromBits(0x3FF921FB54442D11ull));
  const float w = Single(std::cos(static_cast<double>(phi) / 2));
  struct Case {
    float p1x, p1y, p2x, p2y;
    Vec4 expected;
  };
  const std::vector<Case> cases = {
      {-1, 0, 1, 0, {0, -1, 0, w}},
      {1, 0, -1, 0, {0, 1, 0, w}},
      {0, -1, 0, 1, {1, 0, 0, w}},
      {-0.9f, 0, 0.9f, 0, {0, -1, 0, w}},
      // A chord of 2 * 0.8: t rounds to exactly 1.
      {-0.8f, 0, 0.8f, 0, {0, -1, 0, w}},
  };
  for (const Case& k : cases) {
    Vec4 q{};
    Module1::TrackballRotation(q, k.p1x, k.p1y, k.p2x, k.p2y);
    const std::string input = Step(k.p1x, k.p1y, k.p2x, k.p2y);
    EXPECT_TRUE(SameValues(input, k.expected, q));
    EXPECT_LT(q[3], 0.0f) << input;
    EXPECT_GT(q[3], -1e-7f) << input;
  }
}

// Points that differ but whose lifted vectors are parallel in single precision: the cross
// product rounds to exactly zero, so there is no axis, and the step gives the identity instead of
// normalising a zero vector into NaNs. The first comes from a 300 x 300 client area, a drag point
// at (-32754, 24973) and the pointer one unit in the last place to its left; the others from
// steps of one unit in the last place over the sphere and far out on the sheet.
TEST(TrackballRotation, PointsParallelInSinglePrecisionGiveIdentity) {
  const std::vector<std::array<float, 4>> steps = {
      {0x1.b6b852p+7f, 0x1.4af92cp+7f, 0x1.b6b854p+7f, 0x1.4af92cp+7f},
      {0x1.b4339p-2f, -0x1.db22f6p-1f, 0x1.b43392p-2f, -0x1.db22f6p-1f},
      {0x1.fcfap+15f, 0x1.3878p+13f, 0x1.fcf9fep+15f, 0x1.3878p+13f},
  };
  for (const auto& s : steps) {
    Vec4 q = {9, 9, 9, 9};
    Module1::TrackballRotation(q, s[0], s[1], s[2], s[3]);
    EXPECT_TRUE(SameBits(Step(s[0], s[1], s[2], s[3]), Vec4{0, 0, 0, 1}, q));
  }
}

// Steps between window pixels of a 300 x 300 client area, inside and beyond it, and wide
// random steps: the module agrees to the bit with the formulas written out in double.
TEST(TrackballRotation, MatchesFormulasToTheBit) {
  auto toPlane = [](int pixel) { return Single((300.0f - 2.0f * pixel) / 300.0f); };
  std::vector<std::array<float, 4>> steps;
  for (int x = -60; x <= 360; x += 7) {
    for (int y = -60; y <= 360; y += 11) {
      steps.push_back({toPlane(x), toPlane(y), toPlane(x + 3), toPlane(y - 2)});
      steps.push_back({toPlane(x), toPlane(y), toPlane(x - 1), toPlane(y)});
    }
  }
  std::mt19937 random(20240611u);
  auto coordinate = [&random] { return Single(-1.3 + 2.6 * (random() / 4294967296.0)); };
  for (int i = 0; i < 5000; ++i) {
    steps.push_back({coordinate(), coordinate(), coordinate(), coordinate()});
  }
  int mismatches = 0;
  for (const auto& s : steps) {
    Vec4 q{};
    Module1::TrackballRotation(q, s[0], s[1], s[2], s[3]);
    const std::string input = Step(s[0], s[1], s[2], s[3]);
    const ::testing::AssertionResult same =
        SameBits(input, reference::Rotation(s[0], s[1], s[2], s[3]), q);
    if (!same && ++mismatches <= 5) ADD_FAILURE() << same.message();
  }
  EXPECT_EQ(mismatches, 0) << "of " << steps.size() << " steps";
}

}  // namespace
}  // namespace trackball_test
