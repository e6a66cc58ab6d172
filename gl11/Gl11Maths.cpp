// SPDX-License-Identifier: MIT
#include "gl11/Gl11Maths.h"

#include <cmath>

namespace Gl11 {

// Works out matrices as pure functions: each builds its result from its arguments and keeps
// nothing between calls. Element (row, column) sits at column * 4 + row throughout, so a
// translation is in 12 to 14. The projection builders write their output only once the arguments
// pass, so a refused call leaves the caller's matrix untouched.
Mat4 Multiply(const Mat4& a, const Mat4& b) {
  Mat4 p{};
  for (int column = 0; column < 4; ++column)
    for (int row = 0; row < 4; ++row)
      p[column * 4 + row] = a[row] * b[column * 4] + a[4 + row] * b[column * 4 + 1] +
                            a[8 + row] * b[column * 4 + 2] + a[12 + row] * b[column * 4 + 3];
  return p;
}

Vec4 Transform(const Mat4& m, const Vec4& v) {
  Vec4 r{};
  for (int row = 0; row < 4; ++row)
    r[row] = m[row] * v[0] + m[4 + row] * v[1] + m[8 + row] * v[2] + m[12 + row] * v[3];
  return r;
}

Mat3 NormalMatrix(const Mat4& m) {
  // The upper 3 x 3 (a) inverted through its cofactors, in double precision; the inverse's
  // transpose is the cofactor matrix over the determinant.
  auto a = [&](int row, int column) { return static_cast<double>(m[column * 4 + row]); };
  double c[3][3];
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column) {
      // Taking the next two indices cyclically gives each cofactor its sign without a separate
      // factor: for row 0, column 1 it is a(1,2) * a(2,0) - a(1,0) * a(2,2), already negated.
      const int r1 = (row + 1) % 3, r2 = (row + 2) % 3;
      const int c1 = (column + 1) % 3, c2 = (column + 2) % 3;
      c[row][column] = a(r1, c1) * a(r2, c2) - a(r1, c2) * a(r2, c1);
    }
  const double determinant = a(0, 0) * c[0][0] + a(0, 1) * c[0][1] + a(0, 2) * c[0][2];
  Mat3 n{};
  // Only an exact zero is refused; a tiny determinant still divides.
  if (determinant == 0.0) return n;
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column)
      n[column * 3 + row] = static_cast<float>(c[row][column] / determinant);
  return n;
}

bool FrustumMatrix(float l, float r, float b, float t, float n, float f, Mat4& m) {
  if (n <= 0 || f <= 0 || l == r || b == t || n == f) return false;  // GL_INVALID_VALUE
  m = Mat4{};
  m[0] = (2 * n) / (r - l);
  m[5] = (2 * n) / (t - b);
  m[8] = (r + l) / (r - l);
  m[9] = (t + b) / (t - b);
  m[10] = -(f + n) / (f - n);
  m[11] = -1;
  // With m[10] and m[11] this takes eye z = -n to depth -1 and z = -f to +1 after the divide by w
  // = -z.
  m[14] = -(2 * f * n) / (f - n);
  return true;
}

bool PerspectiveMatrix(double fovy, double aspect, double zNear, double zFar, Mat4& m) {
  const double radians = fovy / 2 * 3.14159265358979323846 / 180;
  const double deltaZ = zFar - zNear;
  const double sine = std::sin(radians);
  if (deltaZ == 0 || sine == 0 || aspect == 0) return false;
  // A fovy of 90 gives a cotangent of 1, so with aspect 2, m[0] is 0.5 and m[5] is 1.
  const double cotangent = std::cos(radians) / sine;
  m = Mat4{};
  m[0] = static_cast<float>(cotangent / aspect);
  m[5] = static_cast<float>(cotangent);
  m[10] = static_cast<float>(-(zFar + zNear) / deltaZ);
  m[11] = -1;
  m[14] = static_cast<float>(-2 * zNear * zFar / deltaZ);
  return true;
}

namespace {

void Normalise(Vec3& v) {
  const float r = static_cast<float>(std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]));
  // A zero vector stays zero rather than becoming NaN.
  if (r == 0.0f) return;
  for (float& c : v) c /= r;
}

Vec3 Cross(const Vec3& a, const Vec3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

}  // namespace

Mat4 LookAtRotation(const Vec3& towards, const Vec3& upward) {
  Vec3 forward = towards;
  Normalise(forward);
  Vec3 side = Cross(forward, upward);
  Normalise(side);
  // Unit length already, side and forward being perpendicular unit vectors. An upward parallel to
  // forward makes side and up both zero.
  const Vec3 up = Cross(side, forward);
  Mat4 m = kIdentity;
  for (int i = 0; i < 3; ++i) {
    // The axes go in as rows, the transpose of a matrix holding them as columns, so the result
    // turns world directions into eye ones.
    m[i * 4] = side[i];
    m[i * 4 + 1] = up[i];
    m[i * 4 + 2] = -forward[i];
  }
  return m;
}

}  // namespace Gl11
