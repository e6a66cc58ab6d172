// SPDX-License-Identifier: MIT
#include "geometry/GlCallRecorder.h"

#include "platform/GL.h"

std::vector<GlCall>& RecordedGlCalls() {
  static std::vector<GlCall> calls;
  return calls;
}

// The executable's own definitions take precedence over libGL's for the code linked into it.
extern "C" {
void glBegin(GLenum mode) { RecordedGlCalls().push_back({"glBegin", mode, 0, 0, 0}); }
void glEnd() { RecordedGlCalls().push_back({"glEnd", 0, 0, 0, 0}); }
void glNormal3f(GLfloat x, GLfloat y, GLfloat z) {
  RecordedGlCalls().push_back({"glNormal3f", 0, x, y, z});
}
void glVertex3f(GLfloat x, GLfloat y, GLfloat z) {
  RecordedGlCalls().push_back({"glVertex3f", 0, x, y, z});
}
}
