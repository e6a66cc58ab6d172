// SPDX-License-Identifier: MIT
#include "support/ReferenceMatrices.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace ReferenceMatrices {

namespace {
// Works out the classic GL transforms from their closed formulas and measures how far sixteen
// floats stray from such a result. Each builder starts from zeros or the identity and writes
// through At by row and column, so the formulas read as on paper: row 0, column 3 is element 12.
// Arguments go unchecked, and equal planes or a zero aspect divide by zero.
constexpr double kPi = 3.14159265358979323846;
double& At(Matrix& m, int row, int col) { return m[row + 4 * col]; }
double At(const Matrix& m, int row, int col) { return m[row + 4 * col]; }
}  // namespace

Matrix Identity() {
  Matrix m{};
  for (int i = 0; i < 4; ++i) At(m, i, i) = 1.0;
  return m;
}

Matrix Multiply(const Matrix& a, const Matrix& b) {
  Matrix m{};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      double sum = 0.0;
      for (int k = 0; k < 4; ++k) sum += At(a, r, k) * At(b, k, c);
      At(m, r, c) = sum;
    }
  return m;
}

Matrix Frustum(double l, double r, double b, double t, double n, double f) {
  Matrix m{};
  At(m, 0, 0) = 2 * n / (r - l);
  At(m, 0, 2) = (r + l) / (r - l);
  At(m, 1, 1) = 2 * n / (t - b);
  At(m, 1, 2) = (t + b) / (t - b);
  At(m, 2, 2) = -(f + n) / (f - n);
  // With column 2 this sends z = -n to -1 and z = -f to 1, once divided by w = -z from the last
  // row.
  At(m, 2, 3) = -2 * f * n / (f - n);
  At(m, 3, 2) = -1;
  return m;
}

Matrix Perspective(double fovy, double aspect, double n, double f) {
  // Half the angle in radians: 90 degrees gives tan 45 = 1, so cot is 1.
  const double cot = 1.0 / std::tan(fovy * kPi / 360.0);
  Matrix m{};
  At(m, 0, 0) = cot / aspect;
  At(m, 1, 1) = cot;
  At(m, 2, 2) = -(f + n) / (f - n);
  At(m, 2, 3) = -2 * f * n / (f - n);
  At(m, 3, 2) = -1;
  return m;
}

Matrix LookAt(double ex, double ey, double ez, double cx, double cy, double cz, double ux,
              double uy, double uz) {
  double f[3] = {cx - ex, cy - ey, cz - ez};
  const double fl = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
  for (double& v : f) v /= fl;
  // Forward x up. Its length depends on the angle between them, hence the division below; an up
  // vector parallel to the view gives length zero and NaN.
  double s[3] = {f[1] * uz - f[2] * uy, f[2] * ux - f[0] * uz, f[0] * uy - f[1] * ux};
  const double sl = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
  for (double& v : s) v /= sl;
  // Already of unit length, as s and f are perpendicular unit vectors.
  const double u[3] = {s[1] * f[2] - s[2] * f[1], s[2] * f[0] - s[0] * f[2],
                       s[0] * f[1] - s[1] * f[0]};
  Matrix m = Identity();
  for (int c = 0; c < 3; ++c) {
    At(m, 0, c) = s[c];
    At(m, 1, c) = u[c];
    At(m, 2, c) = -f[c];
  }
  Matrix t = Identity();
  At(t, 0, 3) = -ex;
  At(t, 1, 3) = -ey;
  At(t, 2, 3) = -ez;
  // The translation is the right factor, so it acts first: the eye moves to the origin, then the
  // axes turn.
  return Multiply(m, t);
}

Matrix Rotation(double x, double y, double z, double w) {
  Matrix m = Identity();
  At(m, 0, 0) = 1 - 2 * (y * y + z * z);
  At(m, 0, 1) = 2 * (x * y - z * w);
  At(m, 0, 2) = 2 * (x * z + y * w);
  At(m, 1, 0) = 2 * (x * y + z * w);
  At(m, 1, 1) = 1 - 2 * (x * x + z * z);
  At(m, 1, 2) = 2 * (y * z - x * w);
  At(m, 2, 0) = 2 * (x * z - y * w);
  At(m, 2, 1) = 2 * (y * z + x * w);
  At(m, 2, 2) = 1 - 2 * (x * x + y * y);
  return m;
}

Matrix Scale(double s) {
  Matrix m = Identity();
  for (int i = 0; i < 3; ++i) At(m, i, i) = s;
  return m;
}

Matrix ViewerLookAt() { return LookAt(0, 0, 5, 0, 0, 0, 0, 1, 0); }

double MaxRelativeError(const std::array<float, 16>& actual, const Matrix& expected) {
  double worst = 0.0;
  for (int i = 0; i < 16; ++i) {
    const double error = std::fabs(actual[i] - expected[i]) / std::max(1.0, std::fabs(expected[i]));
    // std::max would keep worst when compared with NaN and hide it, so NaN counts as infinite
    // error.
    worst = std::max(worst, std::isnan(error) ? INFINITY : error);
  }
  return worst;
}

std::string Describe(const std::array<float, 16>& actual, const Matrix& expected) {
  std::ostringstream out;
  // Nine significant digits tell any two different floats apart.
  out.precision(9);
  for (int r = 0; r < 4; ++r) {
    out << "\n  row " << r << ": actual";
    for (int c = 0; c < 4; ++c) out << ' ' << actual[r + 4 * c];
    out << "   expected";
    for (int c = 0; c < 4; ++c) out << ' ' << expected[r + 4 * c];
  }
  return out.str();
}

}  // namespace ReferenceMatrices
