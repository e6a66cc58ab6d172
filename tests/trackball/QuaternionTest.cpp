// SPDX-License-Identifier: MIT
// Composition, renormalisation and the rotation matrix, on the values where exact results are
// known.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "FloatCompare.h"
#include "trackball/Module1.h"

namespace trackball_test {
namespace {

using Module1::Mat4;
using Module1::Vec4;

// Element by element within the given ULPs; +0 and -0 count as the same value.
::testing::AssertionResult MatrixWithinUlps(const std::string& input, const Mat4& expected,
                                            const Mat4& actual, const std::vector<int>& ulps) {
  for (int i = 0; i < 16; ++i) {
    const ::testing::AssertionResult same =
        WithinUlps(input + ", value " + std::to_string(i), expected[i], actual[i], ulps[i]);
    if (!same) return same;
  }
  return ::testing::AssertionSuccess();
}

TEST(QuatToMatrix, KnownMatrices) {
  const std::vector<int> exact(16, 0);
  std::vector<int> turnAboutZ(16, 0);
  for (int i : {0, 1, 4, 5}) turnAboutZ[i] = 2;
  struct Case {
    Vec4 q;
    Mat4 expected;
    std::vector<int> ulps;
  };
  const std::vector<Case> cases = {
      {{0, 0, 0, 1}, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, exact},
      // A turn about z by about 73.74 degrees; the x axis goes to (0.28, 0.96, 0): R itself in
      // column-major order, not its transpose.
      {{0, 0, 0.6f, 0.8f},
       {0.28f, 0.96f, 0, 0, -0.96f, 0.28f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
       turnAboutZ},
      // Not normalised first: 1 - 2 * 4.
      {{0, 0, 2, 0}, {-7, 0, 0, 0, 0, -7, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, exact},
      {{0.5f, 0.5f, -0.5f, 0.5f}, {0, 0, -1, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 0, 1}, exact},
      {{0.5f, 0.5f, 0.5f, 0.5f}, {0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1}, exact},
      {{1, 0, 0, 0}, {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1}, exact},
  };
  for (const Case& k : cases) {
    Mat4 m;
    m.fill(42.0f);
    Module1::QuatToMatrix(m, k.q);
    EXPECT_TRUE(MatrixWithinUlps("q = " + Describe(k.q), k.expected, m, k.ulps));
  }
}

TEST(ComposeQuats, KnownProducts) {
  const float s = Single(std::sqrt(0.5));
  struct Case {
    std::string what;
    Vec4 q1, q2, expected;
  };
  const std::vector<Case> cases = {
      {"quarter turn about x, then about y", {s, 0, 0, s}, {0, s, 0, s}, {0.5f, 0.5f, -0.5f, 0.5f}},
      {"quarter turn about y, then about x", {0, s, 0, s}, {s, 0, 0, s}, {0.5f, 0.5f, 0.5f, 0.5f}},
      {"always renormalised", {0, 0, 0, 2}, {0, 0, 0, 2}, {0, 0, 0, 1}},
      {"half turns about x and y give one about z", {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -1, 0}},
  };
  for (const Case& k : cases) {
    Vec4 dest = {9, 9, 9, 9};
    Module1::ComposeQuats(k.q1, k.q2, dest);
    EXPECT_TRUE(
        SameBits(k.what + ": q1=" + Describe(k.q1) + " q2=" + Describe(k.q2), k.expected, dest));
  }
}

// Composing with the identity on either side leaves q, brought to unit length.
TEST(ComposeQuats, IdentityOnEitherSideNormalises) {
  const Vec4 identity = {0, 0, 0, 1};
  const std::vector<Vec4> cases = {
      {0, 0, 3, 4}, {1, 1, 1, 1}, {0.3f, -0.2f, 0.5f, 0.7f}, {-0.1f, 0.9f, 0.2f, -0.4f}};
  for (const Vec4& q : cases) {
    Vec4 normalised = q;
    Module1::NormalizeQuat(normalised);
    Vec4 after = {9, 9, 9, 9};
    Module1::ComposeQuats(q, identity, after);
    EXPECT_TRUE(SameBits("q then identity, q=" + Describe(q), normalised, after));
    Vec4 before = {9, 9, 9, 9};
    Module1::ComposeQuats(identity, q, before);
    EXPECT_TRUE(SameBits("identity then q, q=" + Describe(q), normalised, before));
  }
}

// The destination may be either operand: everything is read before anything is written.
TEST(ComposeQuats, DestinationMayBeEitherOperand) {
  const float s = Single(std::sqrt(0.5));
  const std::vector<std::pair<Vec4, Vec4>> cases = {
      {{s, 0, 0, s}, {0, s, 0, s}},
      {{0.3f, -0.2f, 0.5f, 0.7f}, {0.1f, 0.4f, -0.6f, 0.2f}},
      {{-0.5f, 0.5f, 0.5f, -0.5f}, {0.01f, -0.02f, 0.03f, 0.999f}},
      {{0.7f, 0.1f, -0.1f, 0.7f}, {0.7f, 0.1f, -0.1f, 0.7f}},
  };
  for (const auto& [q1, q2] : cases) {
    const std::string input = "q1=" + Describe(q1) + " q2=" + Describe(q2);
    Vec4 separate = {9, 9, 9, 9};
    Module1::ComposeQuats(q1, q2, separate);
    Vec4 intoFirst = q1;
    Module1::ComposeQuats(intoFirst, q2, intoFirst);
    EXPECT_TRUE(SameBits(input + ", dest is q1", separate, intoFirst));
    Vec4 intoSecond = q2;
    Module1::ComposeQuats(q1, intoSecond, intoSecond);
    EXPECT_TRUE(SameBits(input + ", dest is q2", separate, intoSecond));
  }
}

// Each element is divided by the rounded length, so (2, 3, 6, 0) gives the singles nearest 2/7,
// 3/7 and 6/7, where multiplying by a rounded 1/7 would give 3/7 and 6/7 one unit too high.
TEST(NormalizeQuat, DividesEveryElementByTheLength) {
  struct Case {
    Vec4 q, expected;
  };
  const std::vector<Case> cases = {
      {{0, 0, 3, 4}, {0, 0, 0.6f, 0.8f}},
      {{0, 0, 0, 2}, {0, 0, 0, 1}},
      {{1, 1, 1, 1}, {0.5f, 0.5f, 0.5f, 0.5f}},
      {{-2, 0, 0, 0}, {-1, 0, 0, 0}},
      {{2, 3, 6, 0}, {Single(2.0 / 7), Single(3.0 / 7), Single(6.0 / 7), 0}},
      {{0, 2, 3, 6}, {0, Single(2.0 / 7), Single(3.0 / 7), Single(6.0 / 7)}},
  };
  for (const Case& k : cases) {
    Vec4 q = k.q;
    Module1::NormalizeQuat(q);
    EXPECT_TRUE(SameBits("NormalizeQuat " + Describe(k.q), k.expected, q));
  }
}

}  // namespace
}  // namespace trackball_test
