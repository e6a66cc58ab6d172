// SPDX-License-Identifier: MIT
#include "geometry/GLgeometrickeobjekty.h"

#include <algorithm>
#include <limits>

#include "platform/GL.h"

namespace GLgeometrickeobjekty {

namespace {
// Rounds a size to the nearest single. A size beyond the single range saturates at the largest
// finite single of its sign rather than overflowing the conversion.
GLfloat NarrowSize(double size) {
  constexpr double kMax = std::numeric_limits<GLfloat>::max();
  return static_cast<GLfloat>(std::clamp(size, -kMax, kMax));
}
}  // namespace

void DrawBox(double sx, double sy, double sz) {
  // Narrowed to single once, at the GL's door.
  const GLfloat x = NarrowSize(sx);
  const GLfloat y = NarrowSize(sy);
  const GLfloat z = NarrowSize(sz);

  // Faces 2, 4 and 5 wind counter-clockwise seen from outside, faces 1, 3 and 6 clockwise. Nothing
  // is culled and lighting is one-sided, so the winding does not show; the order is kept as is.
  glBegin(GL_QUADS);

  glNormal3f(0.0f, 0.0f, -1.0f);  // z = 0
  glVertex3f(0.0f, 0.0f, 0.0f);
  glVertex3f(x, 0.0f, 0.0f);
  glVertex3f(x, y, 0.0f);
  glVertex3f(0.0f, y, 0.0f);

  glNormal3f(0.0f, 0.0f, 1.0f);  // z = sz
  glVertex3f(0.0f, 0.0f, z);
  glVertex3f(x, 0.0f, z);
  glVertex3f(x, y, z);
  glVertex3f(0.0f, y, z);

  glNormal3f(0.0f, 1.0f, 0.0f);  // y = sy
  glVertex3f(0.0f, y, 0.0f);
  glVertex3f(x, y, 0.0f);
  glVertex3f(x, y, z);
  glVertex3f(0.0f, y, z);

  glNormal3f(0.0f, -1.0f, 0.0f);  // y = 0
  glVertex3f(0.0f, 0.0f, 0.0f);
  glVertex3f(x, 0.0f, 0.0f);
  glVertex3f(x, 0.0f, z);
  glVertex3f(0.0f, 0.0f, z);

  glNormal3f(1.0f, 0.0f, 0.0f);  // x = sx
  glVertex3f(x, 0.0f, 0.0f);
  glVertex3f(x, y, 0.0f);
  glVertex3f(x, y, z);
  glVertex3f(x, 0.0f, z);

  glNormal3f(-1.0f, 0.0f, 0.0f);  // x = 0
  glVertex3f(0.0f, 0.0f, 0.0f);
  glVertex3f(0.0f, y, 0.0f);
  glVertex3f(0.0f, y, z);
  glVertex3f(0.0f, 0.0f, z);

  glEnd();
}

void DrawCube(double e) { DrawBox(e, e, e); }

}  // namespace GLgeometrickeobjekty
