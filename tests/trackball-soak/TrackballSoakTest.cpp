// SPDX-License-Identifier: MIT
// A spin applies the same increment to the accumulated rotation at every main loop iteration, for
// as long as the program runs. ComposeQuats renormalises after every product; this checks that the
// rounding of those renormalisations does not accumulate: after ten million steps the rotation
// is still unit-length to 1e-6 and finite.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>

#include "trackball/Module1.h"

#ifndef LUMETRA_SOAK_STEPS
#define LUMETRA_SOAK_STEPS 10000000
#endif

namespace {

constexpr long kSteps = LUMETRA_SOAK_STEPS;
constexpr double kDriftLimit = 1e-6;

// A drag step in normalised trackball coordinates, as the window hands it to TrackballRotation.
struct DragStep {
  const char* name;
  float p1x, p1y, p2x, p2y;
};

void PrintTo(const DragStep& step, std::ostream* out) { *out << step.name; }

double Length(const Module1::Vec4& q) {
  double sum = 0;
  for (float element : q) sum += static_cast<double>(element) * element;
  return std::sqrt(sum);
}

class SpinSoak : public testing::TestWithParam<DragStep> {};

TEST_P(SpinSoak, StaysUnitAndFinite) {
  const DragStep& drag = GetParam();
  Module1::Vec4 increment{};
  Module1::TrackballRotation(increment, drag.p1x, drag.p1y, drag.p2x, drag.p2y);
  ASSERT_NE(increment[3], 1.0f) << "the increment must turn, or the soak checks nothing";

  Module1::Vec4 rotation{0.0f, 0.0f, 0.0f, 1.0f};
  double maxDrift = 0;
  for (long step = 1; step <= kSteps; ++step) {
    Module1::ComposeQuats(rotation, increment, rotation);
    const double drift = std::fabs(Length(rotation) - 1.0);
    // Written so that a NaN element fails too.
    if (!(drift < kDriftLimit) || !std::isfinite(rotation[0]) || !std::isfinite(rotation[1]) ||
        !std::isfinite(rotation[2]) || !std::isfinite(rotation[3])) {
      FAIL() << "step " << step << " of increment (" << increment[0] << ", " << increment[1] << ", "
             << increment[2] << ", " << increment[3] << "): rotation (" << rotation[0] << ", "
             << rotation[1] << ", " << rotation[2] << ", " << rotation[3]
             << ") has |q| - 1 = " << Length(rotation) - 1.0 << ", limit " << kDriftLimit;
    }
    if (drift > maxDrift) maxDrift = drift;
  }
  std::printf("%s: %ld steps, largest ||q| - 1| %.3g\n", drag.name, kSteps, maxDrift);
  RecordProperty("max_drift", std::to_string(maxDrift));
}

INSTANTIATE_TEST_SUITE_P(
    Increments, SpinSoak,
    testing::Values(
        // 300 x 300 client: (150, 150) to (160, 150), a small turn about y.
        DragStep{"small step right of centre", 0.0f, 0.0f, -1.0f / 15, 0.0f},
        // (280, 150) to (280, 140): along the right edge, mostly about the viewing axis.
        DragStep{"step up the right edge", -13.0f / 15, 0.0f, -13.0f / 15, -1.0f / 15},
        // A diagonal step over the sphere: all three axis components non-zero.
        DragStep{"diagonal step", 0.2f, -0.3f, 0.25f, -0.2f},
        // Lifted points 2 apart: the chord ratio clamps to 1, a turn of just over half a circle.
        DragStep{"clamped half turn", -1.0f, 0.0f, 1.0f, 0.0f}),
    [](const testing::TestParamInfo<DragStep>& info) {
      std::string name = info.param.name;
      for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

}  // namespace
