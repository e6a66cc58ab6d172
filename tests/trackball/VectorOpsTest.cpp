// SPDX-License-Identifier: MIT
// The vector operations on Vec4: which elements they touch, aliasing of output and input, the
// order of their sums and the single-precision rounding of what they store.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "FloatCompare.h"
#include "ReferenceMaths.h"
#include "trackball/Module1.h"

namespace trackball_test {
namespace {

using Module1::Vec4;

// One call on up to three vectors, any of which may be passed twice to show aliasing.
struct ElementCase {
  std::string call;
  std::function<void(Vec4& a, Vec4& b, Vec4& c)> run;
  Vec4 a, b, c;
  Vec4 expectedA, expectedB, expectedC;
};

TEST(VectorOps, ElementsWrittenAndAliasing) {
  using namespace Module1;
  // clang-format off
  const std::vector<ElementCase> cases = {
      {"VecZero(a)", [](Vec4& a, Vec4&, Vec4&) { VecZero(a); },
       {9, 9, 9, 9}, {}, {},
       {0, 0, 0, 9}, {}, {}},
      {"VecSet(a, 1, 2, 3)", [](Vec4& a, Vec4&, Vec4&) { VecSet(a, 1, 2, 3); },
       {9, 9, 9, 9}, {}, {},
       {1, 2, 3, 9}, {}, {}},
      {"VecCopy(a, b)", [](Vec4& a, Vec4& b, Vec4&) { VecCopy(a, b); },
       {1, 2, 3, 4}, {9, 9, 9, 9}, {},
       {1, 2, 3, 4}, {1, 2, 3, 4}, {}},
      {"VecCopy(a, a)", [](Vec4& a, Vec4&, Vec4&) { VecCopy(a, a); },
       {1, -2, 0.5f, 4}, {}, {},
       {1, -2, 0.5f, 4}, {}, {}},
      {"VecCross(a, b, c)", [](Vec4& a, Vec4& b, Vec4& c) { VecCross(a, b, c); },
       {1, 0, 0, 9}, {0, 1, 0, 9}, {5, 5, 5, 5},
       {1, 0, 0, 9}, {0, 1, 0, 9}, {0, 0, 1, 0}},
      {"VecCross(a, b, a)", [](Vec4& a, Vec4& b, Vec4&) { VecCross(a, b, a); },
       {1, 0, 0, 9}, {0, 1, 0, 9}, {},
       {0, 0, 1, 0}, {0, 1, 0, 9}, {}},
      {"VecCross(a, b, b)", [](Vec4& a, Vec4& b, Vec4&) { VecCross(a, b, b); },
       {1, 2, 3, 9}, {4, 5, 6, 9}, {},
       {1, 2, 3, 9}, {-3, 6, -3, 0}, {}},
      {"VecCross(b, a, c)", [](Vec4& a, Vec4& b, Vec4& c) { VecCross(b, a, c); },
       {1, 2, 3, 9}, {4, 5, 6, 9}, {7, 7, 7, 7},
       {1, 2, 3, 9}, {4, 5, 6, 9}, {3, -6, 3, 0}},
      {"VecAdd(a, b, b)", [](Vec4& a, Vec4& b, Vec4&) { VecAdd(a, b, b); },
       {1, 2, 3, 4}, {10, 20, 30, 40}, {},
       {1, 2, 3, 4}, {11, 22, 33, 40}, {}},
      {"VecAdd(a, b, a)", [](Vec4& a, Vec4& b, Vec4&) { VecAdd(a, b, a); },
       {1, 2, 3, 4}, {10, 20, 30, 40}, {},
       {11, 22, 33, 4}, {10, 20, 30, 40}, {}},
      {"VecAdd(a, a, a)", [](Vec4& a, Vec4&, Vec4&) { VecAdd(a, a, a); },
       {1, 2, 3, 4}, {}, {},
       {2, 4, 6, 4}, {}, {}},
      {"VecSub(a, b, c)", [](Vec4& a, Vec4& b, Vec4& c) { VecSub(a, b, c); },
       {1, 1, 1, 7}, {0.5f, 2, 1, 3}, {0, 0, 0, 6},
       {1, 1, 1, 7}, {0.5f, 2, 1, 3}, {0.5f, -1, 0, 6}},
      {"VecSub(a, b, b)", [](Vec4& a, Vec4& b, Vec4&) { VecSub(a, b, b); },
       {1, 1, 1, 7}, {0.5f, 2, 1, 3}, {},
       {1, 1, 1, 7}, {0.5f, -1, 0, 3}, {}},
      {"VecSub(a, b, a)", [](Vec4& a, Vec4& b, Vec4&) { VecSub(a, b, a); },
       {1, 1, 1, 7}, {0.5f, 2, 1, 3}, {},
       {0.5f, -1, 0, 7}, {0.5f, 2, 1, 3}, {}},
      {"VecScale(a, 0)", [](Vec4& a, Vec4&, Vec4&) { VecScale(a, 0); },
       {1, 2, 3, 4}, {}, {},
       {0, 0, 0, 4}, {}, {}},
      {"VecScale(a, -2)", [](Vec4& a, Vec4&, Vec4&) { VecScale(a, -2); },
       {1, 2, 3, 4}, {}, {},
       {-2, -4, -6, 4}, {}, {}},
  };
  // clang-format on
  for (const ElementCase& k : cases) {
    Vec4 a = k.a;
    Vec4 b = k.b;
    Vec4 c = k.c;
    k.run(a, b, c);
    const std::string input =
        k.call + " on a=" + Describe(k.a) + " b=" + Describe(k.b) + " c=" + Describe(k.c);
    EXPECT_TRUE(SameBits(input + " [a]", k.expectedA, a));
    EXPECT_TRUE(SameBits(input + " [b]", k.expectedB, b));
    EXPECT_TRUE(SameBits(input + " [c]", k.expectedC, c));
  }
}

// Each product and each partial sum is a single, and the sums go left to right. Terms 1, 2^-24
// and 2^-24 show both: left to right in single the small terms vanish one at a time (1), while
// added first, or carried in double, they survive (1 + 2^-23).
TEST(VectorOps, SumsRoundToSingleLeftToRight) {
  const float small = std::ldexp(1.0f, -12);  // its square is 2^-24, half a unit of 1
  const double onePlusUnit = 1.0 + std::ldexp(1.0, -23);
  struct Case {
    Vec4 v;
    double expectedDotWithItself;
  };
  const std::vector<Case> cases = {
      {{1, small, small, 0}, 1.0},
      {{small, small, 1, 0}, onePlusUnit},
      {{small, 1, small, 0}, 1.0},
      {{3, 4, 0, 100}, 25.0},
  };
  for (const Case& k : cases) {
    EXPECT_TRUE(SameBits("VecDot(v, v), v=" + Describe(k.v), k.expectedDotWithItself,
                         Module1::VecDot(k.v, k.v)));
    EXPECT_TRUE(SameBits("VecLength(v), v=" + Describe(k.v), std::sqrt(k.expectedDotWithItself),
                         Module1::VecLength(k.v)));
  }
}

TEST(VectorOps, LengthAndDotValues) {
  struct Case {
    std::string call;
    double expected;
    double actual;
  };
  const std::vector<Case> cases = {
      {"VecLength((3, 4, 0, 100))", 5.0, Module1::VecLength({3, 4, 0, 100})},
      {"VecDot((1, 2, 3, 100), (4, 5, 6, 100))", 32.0,
       Module1::VecDot({1, 2, 3, 100}, {4, 5, 6, 100})},
      {"VecDot((1, 0, 0, 5), (0, 1, 0, 5))", 0.0, Module1::VecDot({1, 0, 0, 5}, {0, 1, 0, 5})},
      // The length stays a double: sqrt(2) unrounded, not the single nearest it.
      {"VecLength((1, 1, 0, 0))", std::sqrt(2.0), Module1::VecLength({1, 1, 0, 0})},
      {"VecLength((0, 0, -2, 9))", 2.0, Module1::VecLength({0, 0, -2, 9})},
  };
  for (const Case& k : cases) EXPECT_TRUE(SameBits(k.call, k.expected, k.actual));
}

// The vector is multiplied by the single nearest 1/length, not divided by the length; (2, 3, 6)
// of length 7 is where the two differ.
TEST(VectorOps, NormalizeMultipliesByRoundedReciprocal) {
  using reference::Mul;
  const float seventh = Single(1.0 / 7.0);
  struct Case {
    Vec4 input;
    Vec4 expected;
  };
  const float thirdRoot = Single(1.0 / std::sqrt(3.0));
  const std::vector<Case> cases = {
      {{0, 0, 2, 5}, {0, 0, 1, 5}},
      {{3, 4, 0, 7}, {0.6f, 0.8f, 0, 7}},
      {{1, 1, 1, 0}, {thirdRoot, thirdRoot, thirdRoot, 0}},
      {{-1, 1, -1, 2}, {-thirdRoot, thirdRoot, -thirdRoot, 2}},
      {{2, 3, 6, 0}, {Mul(2, seventh), Mul(3, seventh), Mul(6, seventh), 0}},
  };
  for (const Case& k : cases) {
    Vec4 v = k.input;
    Module1::VecNormalize(v);
    EXPECT_TRUE(SameBits("VecNormalize " + Describe(k.input), k.expected, v));
  }
}

}  // namespace
}  // namespace trackball_test
