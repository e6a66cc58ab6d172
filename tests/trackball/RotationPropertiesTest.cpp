// SPDX-License-Identifier: MIT
// Properties of composition and the rotation matrix over many quaternions: agreement with the
// formulas to the bit, the matrix as the rotation it stands for, and a long spin.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "FloatCompare.h"
#include "ReferenceMaths.h"
#include "trackball/Module1.h"

namespace trackball_test {
namespace {

using Module1::Mat4;
using Module1::Vec4;

using Matrix3 = std::array<std::array<double, 3>, 3>;

// Unit quaternions up to single rounding, from a fixed seed, plus a few on the axes.
std::vector<Vec4> UnitQuaternions() {
  std::vector<Vec4> result = {
      {0, 0, 0, 1}, {1, 0, 0, 0}, {0, 0, 0.6f, 0.8f}, {0.5f, 0.5f, -0.5f, 0.5f}};
  std::mt19937 random(7u);
  auto component = [&random] { return -1.0 + 2.0 * (random() / 4294967296.0); };
  while (result.size() < 500) {
    const double q[4] = {component(), component(), component(), component()};
    const double length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    if (length < 0.1) continue;
    result.push_back({Single(q[0] / length), Single(q[1] / length), Single(q[2] / length),
                      Single(q[3] / length)});
  }
  return result;
}

Matrix3 UpperLeft(const Mat4& m) {
  Matrix3 r{};
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) r[row][column] = m[row + 4 * column];
  }
  return r;
}

Matrix3 Product(const Matrix3& a, const Matrix3& b) {
  Matrix3 r{};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      for (int k = 0; k < 3; ++k) r[i][j] += a[i][k] * b[k][j];
    }
  }
  return r;
}

double LargestDifference(const Matrix3& a, const Matrix3& b) {
  double largest = 0;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) largest = std::fmax(largest, std::fabs(a[i][j] - b[i][j]));
  }
  return largest;
}

// The image of v under q, as q v q* worked out in double with the Hamilton product.
std::array<double, 3> Rotate(const Vec4& q, const std::array<double, 3>& v) {
  const double x = q[0], y = q[1], z = q[2], w = q[3];
  // t = q v, a quaternion with scalar part -q.v
  const double tw = -(x * v[0] + y * v[1] + z * v[2]);
  const double tx = w * v[0] + y * v[2] - z * v[1];
  const double ty = w * v[1] + z * v[0] - x * v[2];
  const double tz = w * v[2] + x * v[1] - y * v[0];
  // t q*, with q* = (-x, -y, -z, w); its vector part is the image
  return {-tw * x + tx * w - ty * z + tz * y, -tw * y + ty * w - tz * x + tx * z,
          -tw * z + tz * w - tx * y + ty * x};
}

std::string MatrixText(const Mat4& m) {
  std::string text;
  for (int i = 0; i < 16; ++i) text += (i ? " " : "") + std::to_string(m[i]);
  return text;
}

TEST(RotationProperties, ComposeAndMatrixMatchFormulasToTheBit) {
  const std::vector<Vec4> units = UnitQuaternions();
  std::vector<Vec4> quaternions = units;
  std::mt19937 random(11u);
  auto component = [&random] { return Single(-3.0 + 6.0 * (random() / 4294967296.0)); };
  for (int i = 0; i < 200; ++i)
    quaternions.push_back({component(), component(), component(), component()});
  int mismatches = 0;
  auto record = [&mismatches](const ::testing::AssertionResult& same) {
    if (!same && ++mismatches <= 5) ADD_FAILURE() << same.message();
  };
  for (size_t i = 0; i < quaternions.size(); ++i) {
    const Vec4& q1 = quaternions[i];
    const Vec4& q2 = quaternions[(i * 37 + 5) % quaternions.size()];
    Vec4 dest{};
    Module1::ComposeQuats(q1, q2, dest);
    record(SameBits("ComposeQuats q1=" + Describe(q1) + " q2=" + Describe(q2),
                    reference::Product(q1, q2), dest));
    Mat4 m{};
    Module1::QuatToMatrix(m, q1);
    const Mat4 expected = reference::Matrix(q1);
    for (int k = 0; k < 16; ++k) {
      record(SameBits("QuatToMatrix q=" + Describe(q1) + ", value " + std::to_string(k),
                      expected[k], m[k]));
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(RotationProperties, QAndMinusQGiveTheSameMatrix) {
  for (const Vec4& q : UnitQuaternions()) {
    const Vec4 negated = {-q[0], -q[1], -q[2], -q[3]};
    Mat4 m{};
    Mat4 n{};
    Module1::QuatToMatrix(m, q);
    Module1::QuatToMatrix(n, negated);
    for (int k = 0; k < 16; ++k) {
      EXPECT_TRUE(SameBits("q=" + Describe(q) + ", value " + std::to_string(k), m[k], n[k]));
    }
  }
}

// The upper-left block of a unit quaternion's matrix is a proper rotation, and its columns are
// the images of the axes: R itself, not its transpose.
TEST(RotationProperties, MatrixIsTheRotationOfTheQuaternion) {
  constexpr double kTolerance = 1e-6;  // some eight units of 1.0 in single
  const Matrix3 identity = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  for (const Vec4& q : UnitQuaternions()) {
    Mat4 m{};
    Module1::QuatToMatrix(m, q);
    const Matrix3 r = UpperLeft(m);
    Matrix3 transposed{};
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) transposed[i][j] = r[j][i];
    }
    const double determinant = r[0][0] * (r[1][1] * r[2][2] - r[1][2] * r[2][1]) -
                               r[0][1] * (r[1][0] * r[2][2] - r[1][2] * r[2][0]) +
                               r[0][2] * (r[1][0] * r[2][1] - r[1][1] * r[2][0]);
    const std::string input = "q=" + Describe(q) + "\n  m=" + MatrixText(m);
    EXPECT_LT(LargestDifference(Product(r, transposed), identity), kTolerance) << input;
    EXPECT_NEAR(determinant, 1.0, kTolerance) << input;
    Matrix3 images{};
    for (int axis = 0; axis < 3; ++axis) {
      std::array<double, 3> unit{};
      unit[axis] = 1;
      const std::array<double, 3> image = Rotate(q, unit);
      for (int row = 0; row < 3; ++row) images[row][axis] = image[row];
    }
    EXPECT_LT(LargestDifference(r, images), kTolerance) << input;
    EXPECT_EQ(m[3], 0.0f);
    EXPECT_EQ(m[7], 0.0f);
    EXPECT_EQ(m[11], 0.0f);
    EXPECT_EQ(m[12], 0.0f);
    EXPECT_EQ(m[13], 0.0f);
    EXPECT_EQ(m[14], 0.0f);
    EXPECT_EQ(m[15], 1.0f);
  }
}

// ComposeQuats(q1, q2) is q1 followed by q2: its matrix is R(q2) R(q1).
TEST(RotationProperties, CompositionAppliesTheFirstRotationFirst) {
  constexpr double kTolerance = 2e-6;
  const std::vector<Vec4> units = UnitQuaternions();
  for (size_t i = 0; i < units.size(); ++i) {
    const Vec4& q1 = units[i];
    const Vec4& q2 = units[(i * 13 + 1) % units.size()];
    Vec4 composed{};
    Module1::ComposeQuats(q1, q2, composed);
    Mat4 m1{}, m2{}, m{};
    Module1::QuatToMatrix(m1, q1);
    Module1::QuatToMatrix(m2, q2);
    Module1::QuatToMatrix(m, composed);
    EXPECT_LT(LargestDifference(UpperLeft(m), Product(UpperLeft(m2), UpperLeft(m1))), kTolerance)
        << "q1=" << Describe(q1) << " q2=" << Describe(q2) << " composed=" << Describe(composed);
  }
}

// A million spin steps with one increment: renormalisation keeps the rotation at unit length
// and finite all the way.
TEST(RotationProperties, LongSpinStaysUnitLength) {
  struct Case {
    float p1x, p1y, p2x, p2y;
  };
  const std::vector<Case> increments = {{0, 0, 0.02f, 0.01f}, {-0.6f, 0.7f, -0.58f, 0.69f}};
  for (const Case& k : increments) {
    Vec4 increment{};
    Module1::TrackballRotation(increment, k.p1x, k.p1y, k.p2x, k.p2y);
    Vec4 current = {0, 0, 0, 1};
    double worst = 0;
    long worstStep = 0;
    bool finite = true;
    for (long step = 1; step <= 1000000 && finite; ++step) {
      Module1::ComposeQuats(current, increment, current);
      double sum = 0;
      for (float e : current) {
        finite = finite && std::isfinite(e);
        sum += static_cast<double>(e) * e;
      }
      const double error = std::fabs(std::sqrt(sum) - 1.0);
      if (error > worst) {
        worst = error;
        worstStep = step;
      }
    }
    const std::string input = "increment " + Describe(increment);
    EXPECT_TRUE(finite) << input << ", reached " << Describe(current);
    EXPECT_LT(worst, 1e-6) << input << ", worst at step " << worstStep;
  }
}

}  // namespace
}  // namespace trackball_test
