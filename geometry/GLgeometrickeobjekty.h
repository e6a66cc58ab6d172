// SPDX-License-Identifier: MIT
// GLgeometrickeobjekty: the scene's geometry in GL immediate mode.
#pragma once

namespace GLgeometrickeobjekty {

// An axis-aligned box from the origin to (sx, sy, sz): one GL_QUADS batch of six faces, each a
// normal and four corners. Zero and negative sizes are drawn as they come; the normals keep their
// directions. Call outside glBegin/glEnd; inside glNewList the calls are recorded. Afterwards the
// current normal is (-1, 0, 0).
void DrawBox(double sx, double sy, double sz);

// DrawBox(e, e, e).
void DrawCube(double e);

}  // namespace GLgeometrickeobjekty
