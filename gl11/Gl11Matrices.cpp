// SPDX-License-Identifier: MIT
// The matrix stacks and the calls that change them, in single precision as the GL keeps them;
// gluPerspective and gluLookAt as GLU computes them (the perspective in double precision, the
// look-at in single) before the product with the current matrix.
#include <cmath>

#include "platform/web/gl11/Gl11State.h"

namespace Gl11 {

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

std::array<GLfloat, 9> NormalMatrix(const Mat4& m) {
  // The upper 3 x 3 (a) inverted through its cofactors, in double precision; the inverse's
  // transpose is the cofactor matrix over the determinant.
  auto a = [&](int row, int column) { return static_cast<double>(m[column * 4 + row]); };
  double c[3][3];
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column) {
      const int r1 = (row + 1) % 3, r2 = (row + 2) % 3;
      const int c1 = (column + 1) % 3, c2 = (column + 2) % 3;
      c[row][column] = a(r1, c1) * a(r2, c2) - a(r1, c2) * a(r2, c1);
    }
  const double determinant = a(0, 0) * c[0][0] + a(0, 1) * c[0][1] + a(0, 2) * c[0][2];
  std::array<GLfloat, 9> n{};
  if (determinant == 0.0) return n;
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column)
      n[column * 3 + row] = static_cast<GLfloat>(c[row][column] / determinant);
  return n;
}

Mat4& CurrentMatrix() {
  State& s = TheState();
  return s.matrixMode == GL_PROJECTION ? s.projection.back() : s.modelView.back();
}

namespace {

std::vector<Mat4>& CurrentStack() {
  State& s = TheState();
  return s.matrixMode == GL_PROJECTION ? s.projection : s.modelView;
}

void MultiplyCurrent(const Mat4& m) {
  Mat4& top = CurrentMatrix();
  top = Multiply(top, m);
}

void Translate(GLfloat x, GLfloat y, GLfloat z) {
  Mat4& m = CurrentMatrix();
  for (int row = 0; row < 4; ++row)
    m[12 + row] = m[row] * x + m[4 + row] * y + m[8 + row] * z + m[12 + row];
}

void Normalise(float v[3]) {
  const float r = static_cast<float>(std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]));
  if (r == 0.0f) return;
  for (int i = 0; i < 3; ++i) v[i] /= r;
}

void Cross(const float a[3], const float b[3], float out[3]) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

}  // namespace
}  // namespace Gl11

using Gl11::Dispatch;
using Gl11::Mat4;

void glMatrixMode(GLenum mode) {
  Dispatch([mode] {
    if (mode == GL_MODELVIEW || mode == GL_PROJECTION) Gl11::TheState().matrixMode = mode;
  });
}

void glLoadIdentity() {
  Dispatch([] { Gl11::CurrentMatrix() = Gl11::kIdentity; });
}

void glPushMatrix() {
  Dispatch([] {
    auto& stack = Gl11::CurrentStack();
    const std::size_t limit = Gl11::TheState().matrixMode == GL_PROJECTION ? Gl11::kProjectionDepth
                                                                           : Gl11::kModelViewDepth;
    // A full stack refuses the push (GL_STACK_OVERFLOW), leaving everything as it was.
    if (stack.size() < limit) stack.push_back(stack.back());
  });
}

void glPopMatrix() {
  Dispatch([] {
    auto& stack = Gl11::CurrentStack();
    // The last matrix is never popped (GL_STACK_UNDERFLOW).
    if (stack.size() > 1) stack.pop_back();
  });
}

void glMultMatrixf(const GLfloat* m) {
  Mat4 copy;
  for (int i = 0; i < 16; ++i) copy[i] = m[i];
  Dispatch([copy] { Gl11::MultiplyCurrent(copy); });
}

void glTranslatef(GLfloat x, GLfloat y, GLfloat z) {
  Dispatch([x, y, z] { Gl11::Translate(x, y, z); });
}

void glScalef(GLfloat x, GLfloat y, GLfloat z) {
  Dispatch([x, y, z] {
    Mat4& m = Gl11::CurrentMatrix();
    for (int row = 0; row < 4; ++row) {
      m[row] *= x;
      m[4 + row] *= y;
      m[8 + row] *= z;
    }
  });
}

void glFrustum(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear,
               GLdouble zFar) {
  // The GL takes the planes in single precision.
  const GLfloat l = static_cast<GLfloat>(left), r = static_cast<GLfloat>(right);
  const GLfloat b = static_cast<GLfloat>(bottom), t = static_cast<GLfloat>(top);
  const GLfloat n = static_cast<GLfloat>(zNear), f = static_cast<GLfloat>(zFar);
  // A degenerate frustum is refused (GL_INVALID_VALUE).
  if (n <= 0 || f <= 0 || l == r || b == t || n == f) return;
  Mat4 m{};
  m[0] = (2 * n) / (r - l);
  m[5] = (2 * n) / (t - b);
  m[8] = (r + l) / (r - l);
  m[9] = (t + b) / (t - b);
  m[10] = -(f + n) / (f - n);
  m[11] = -1;
  m[14] = -(2 * f * n) / (f - n);
  Dispatch([m] { Gl11::MultiplyCurrent(m); });
}

void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
  const double radians = fovy / 2 * 3.14159265358979323846 / 180;
  const double deltaZ = zFar - zNear;
  const double sine = std::sin(radians);
  if (deltaZ == 0 || sine == 0 || aspect == 0) return;
  const double cotangent = std::cos(radians) / sine;
  Mat4 m{};
  m[0] = static_cast<GLfloat>(cotangent / aspect);
  m[5] = static_cast<GLfloat>(cotangent);
  m[10] = static_cast<GLfloat>(-(zFar + zNear) / deltaZ);
  m[11] = -1;
  m[14] = static_cast<GLfloat>(-2 * zNear * zFar / deltaZ);
  glMultMatrixf(m.data());
}

void gluLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centerX, GLdouble centerY,
               GLdouble centerZ, GLdouble upX, GLdouble upY, GLdouble upZ) {
  float forward[3] = {static_cast<float>(centerX - eyeX), static_cast<float>(centerY - eyeY),
                      static_cast<float>(centerZ - eyeZ)};
  float up[3] = {static_cast<float>(upX), static_cast<float>(upY), static_cast<float>(upZ)};
  float side[3];
  Gl11::Normalise(forward);
  Gl11::Cross(forward, up, side);
  Gl11::Normalise(side);
  Gl11::Cross(side, forward, up);
  Mat4 m = Gl11::kIdentity;
  for (int i = 0; i < 3; ++i) {
    m[i * 4] = side[i];
    m[i * 4 + 1] = up[i];
    m[i * 4 + 2] = -forward[i];
  }
  glMultMatrixf(m.data());
  glTranslatef(static_cast<GLfloat>(-eyeX), static_cast<GLfloat>(-eyeY),
               static_cast<GLfloat>(-eyeZ));
}
