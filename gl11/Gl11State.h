// SPDX-License-Identifier: MIT
// The GL 1.1 layer's state machine: the matrix stacks, the enables, the material, light and light
// model, the current colour and normal, the primitive under construction and the display lists;
// and the one way every call that a list can hold goes (Dispatch).
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "gl11/GL11.h"
#include "gl11/Gl11Device.h"
#include "gl11/Gl11Maths.h"

namespace Gl11 {

// OpenGL's smallest allowed depths, Mesa's too for the projection stack.
constexpr std::size_t kModelViewDepth = 32;
constexpr std::size_t kProjectionDepth = 32;
// How deep lists may call lists: OpenGL's smallest allowed GL_MAX_LIST_NESTING.
constexpr int kMaxListNesting = 64;

using Command = std::function<void()>;

// A display list: its commands in order, and the buffers its primitives' vertices are in.
struct List {
  std::vector<Command> commands;
  std::vector<unsigned> buffers;
};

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
  Vec3 attenuation{1, 0, 0};
  Vec4 modelAmbient{0.2f, 0.2f, 0.2f, 1};

  Vec4 colour{1, 1, 1, 1};
  Vec3 normal{0, 0, 1};

  // Between glBegin and glEnd: the quads' corners so far, and the colour and normal current at
  // glBegin (those the corners that take the current ones are drawn with).
  bool inPrimitive = false;
  std::vector<Gl11Device::Vertex> corners;
  Vec4 colourAtBegin{};
  Vec3 normalAtBegin{};

  // Display lists; `recording` names the list glNewList opened, 0 when none is.
  std::map<GLuint, List> lists;
  GLuint recording = 0;
  bool executeWhileRecording = true;
  List recorded;
  // Whether the list being recorded has set the colour and the normal yet (and since the last list
  // it calls, which may set them itself), and to what: its later vertices take these.
  bool listSetColour = false, listSetNormal = false;
  Vec4 listColour{};
  Vec3 listNormal{};
};

State& TheState();

// Whether the calls made now take effect: always, but in a list recorded with GL_COMPILE.
bool Executing();

// Runs a command now, records it into the open list, or both, as the list mode says. Between
// glBegin and glEnd it is refused (GL_INVALID_OPERATION).
void Dispatch(Command command);

// The stack glMatrixMode chose, and its top.
std::vector<Mat4>& CurrentStack();
Mat4& CurrentMatrix();

// The current colour, through colour material into the material's ambient and diffuse.
void SetColour(const Vec4& colour);

// What the vertex shader gets for a draw with the state as it is, the vertices that take the
// current normal and colour taking these.
Gl11Device::DrawState DrawStateWith(const Vec3& currentNormal, const Vec4& currentColour);

}  // namespace Gl11
