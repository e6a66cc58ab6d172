// SPDX-License-Identifier: MIT
// The matrix stacks and the calls that change them, in single precision as the GL keeps them;
// gluPerspective and gluLookAt as GLU computes them, multiplying the current matrix through the
// GL's own calls (so that a display list records those).
#include "gl11/Gl11State.h"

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
  Dispatch([copy] {
    Mat4& top = Gl11::CurrentMatrix();
    top = Gl11::Multiply(top, copy);
  });
}

void glTranslatef(GLfloat x, GLfloat y, GLfloat z) {
  Dispatch([x, y, z] {
    Mat4& m = Gl11::CurrentMatrix();
    for (int row = 0; row < 4; ++row)
      m[12 + row] = m[row] * x + m[4 + row] * y + m[8 + row] * z + m[12 + row];
  });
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
  Mat4 m;
  if (!Gl11::FrustumMatrix(static_cast<GLfloat>(left), static_cast<GLfloat>(right),
                           static_cast<GLfloat>(bottom), static_cast<GLfloat>(top),
                           static_cast<GLfloat>(zNear), static_cast<GLfloat>(zFar), m))
    return;
  glMultMatrixf(m.data());
}

void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
  Mat4 m;
  if (Gl11::PerspectiveMatrix(fovy, aspect, zNear, zFar, m)) glMultMatrixf(m.data());
}

void gluLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centerX, GLdouble centerY,
               GLdouble centerZ, GLdouble upX, GLdouble upY, GLdouble upZ) {
  const Gl11::Vec3 forward{static_cast<float>(centerX - eyeX), static_cast<float>(centerY - eyeY),
                           static_cast<float>(centerZ - eyeZ)};
  const Gl11::Vec3 up{static_cast<float>(upX), static_cast<float>(upY), static_cast<float>(upZ)};
  glMultMatrixf(Gl11::LookAtRotation(forward, up).data());
  glTranslatef(static_cast<GLfloat>(-eyeX), static_cast<GLfloat>(-eyeY),
               static_cast<GLfloat>(-eyeZ));
}
