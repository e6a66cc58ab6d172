// SPDX-License-Identifier: MIT
// The scenes through the system's OpenGL 1.1 and GLU (Mesa's fixed function).
#include <GL/gl.h>
#include <GL/glu.h>

#include "Scenes.h"

namespace MesaScenes {

#include "SceneCalls.inc"

void Matrices(float modelView[16], float projection[16]) {
  glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
  glGetFloatv(GL_PROJECTION_MATRIX, projection);
}

}  // namespace MesaScenes
