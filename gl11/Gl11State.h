// SPDX-License-Identifier: MIT
// The GL 1.1 layer's state machine: the matrix stacks, the enables, the material, light and light
// model, the current colour and normal, the primitive under construction and the display lists.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <vector>

#include "platform/web/gl11/GL11.h"
#include "platform/web/gl11/Gl11Device.h"

namespace Gl11 {

using Mat4 = std::array<GLfloat, 16>;  // column-major
using Vec4 = std::array<GLfloat, 4>;

constexpr Mat4 kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
// OpenGL's smallest allowed depths, Mesa's too for the projection stack.
constexpr std::size_t kModelViewDepth = 32;
constexpr std::size_t kProjectionDepth = 32;

// a * b in single precision, column-major: the GL's product of the current matrix by another.
Mat4 Multiply(const Mat4& a, const Mat4& b);
Vec4 Transform(const Mat4& m, const Vec4& v);
// The inverse transpose of m's upper 3 x 3, column-major: how normals go to eye coordinates.
std::array<GLfloat, 9> NormalMatrix(const Mat4& m);

using Command = std::function<void()>;

struct State {
  std::vector<Mat4> modelView{kIdentity};
  std::vector<Mat4> projection{kIdentity};
  GLenum matrixMode = GL_MODELVIEW;

  bool lighting = false, light0 = false, colourMaterial = false, normalize = false;
  bool localViewer = false;
  Vec4 materialAmbient{0.2f, 0.2f, 0.2f, 1}, materialDiffuse{0.8f, 0.8f, 0.8f, 1};
  Vec4 materialSpecular{0, 0, 0, 1}, materialEmission{0, 0, 0, 1};
  GLfloat shininess = 0;
  Vec4 lightAmbient{0, 0, 0, 1}, lightDiffuse{1, 1, 1, 1}, lightSpecular{1, 1, 1, 1};
  Vec4 lightPosition{0, 0, 1, 0};
  std::array<GLfloat, 3> attenuation{1, 0, 0};
  Vec4 modelAmbient{0.2f, 0.2f, 0.2f, 1};

  Vec4 colour{1, 1, 1, 1};
  std::array<GLfloat, 3> normal{0, 0, 1};

  // Between glBegin and glEnd: the quads' corners so far, and (in a list recorded without being
  // executed) the colour and normal to go back to at glEnd.
  bool inPrimitive = false;
  std::vector<Gl11Device::Vertex> corners;
  Vec4 colourBefore{};
  std::array<GLfloat, 3> normalBefore{};

  // Display lists: each a sequence of commands; `recording` while glNewList is open.
  std::map<GLuint, std::vector<Command>> lists;
  GLuint recording = 0;
  bool executeWhileRecording = true;
  std::vector<Command> recorded;
};

State& TheState();

// Runs a command now, records it into the open list, or both, as the list mode says.
void Dispatch(Command command);

// The top of the stack glMatrixMode chose.
Mat4& CurrentMatrix();

// What the vertex shader gets for a draw with the state as it is.
Gl11Device::DrawState DrawStateNow();

}  // namespace Gl11
