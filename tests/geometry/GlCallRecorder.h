// SPDX-License-Identifier: MIT
// Records the immediate-mode calls that geometry code issues, in order, by standing in for the
// four GL entry points it uses. Linked only into the recording test.
#pragma once

#include <string>
#include <vector>

struct GlCall {
  std::string name;  // "glBegin", "glNormal3f", "glVertex3f" or "glEnd"
  unsigned mode;     // glBegin's mode
  float x, y, z;     // glNormal3f's and glVertex3f's arguments

  bool operator==(const GlCall& o) const {
    return name == o.name && mode == o.mode && x == o.x && y == o.y && z == o.z;
  }
};

std::vector<GlCall>& RecordedGlCalls();
