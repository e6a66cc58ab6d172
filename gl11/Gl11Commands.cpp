// SPDX-License-Identifier: MIT
// The GL 1.1 layer's enables, clear values, lighting, immediate mode and display lists. Every call
// a display list can hold goes through Dispatch, so that glNewList records it and glCallList
// replays it; a list's primitives become one vertex buffer each when the list is recorded, their
// vertices flagged where they take the colour or normal current when the list is called.
#include <algorithm>
#include <utility>

#include "gl11/Gl11State.h"

namespace Gl11 {
namespace {

void SetEnabled(GLenum cap, bool enabled) {
  State& s = TheState();
  switch (cap) {
    case GL_LIGHTING:
      s.lighting = enabled;
      break;
    case GL_LIGHT0:
      s.light0 = enabled;
      break;
    case GL_COLOR_MATERIAL:
      s.colourMaterial = enabled;
      // Colour material takes the current colour at once, not only at the next glColor.
      if (enabled) s.materialAmbient = s.materialDiffuse = s.colour;
      break;
    case GL_NORMALIZE:
      s.normalize = enabled;
      break;
    case GL_DEPTH_TEST:
    case GL_DITHER:
      Gl11Device::SetCapability(cap, enabled);
      break;
    default:
      break;  // GL_INVALID_ENUM
  }
}

// GL_QUADS as triangles: each quad split along its 1-3 diagonal, (0, 1, 3) and (1, 2, 3), as Mesa
// splits them with the GL's last provoking vertex. The diagonal shows in a smooth-shaded quad:
// the colour along it is its two corners' alone.
std::vector<Gl11Device::Vertex> Triangles(const std::vector<Gl11Device::Vertex>& corners) {
  std::vector<Gl11Device::Vertex> triangles;
  for (std::size_t q = 0; q + 4 <= corners.size(); q += 4)
    for (std::size_t i : {0, 1, 3, 1, 2, 3}) triangles.push_back(corners[q + i]);
  return triangles;
}

// A parameter's values: one for a scalar, four for a vector.
Vec4 Params(const GLfloat* params, bool scalar) {
  if (scalar) return {params[0], 0, 0, 0};
  return {params[0], params[1], params[2], params[3]};
}

}  // namespace
}  // namespace Gl11

using Gl11::Dispatch;
using Gl11::TheState;
using Gl11::Vec3;
using Gl11::Vec4;

void glEnable(GLenum cap) {
  Dispatch([cap] { Gl11::SetEnabled(cap, true); });
}

void glDisable(GLenum cap) {
  Dispatch([cap] { Gl11::SetEnabled(cap, false); });
}

void glDepthFunc(GLenum func) {
  Dispatch([func] { Gl11Device::DepthFunc(func); });
}

void glClearDepth(GLclampd depth) {
  const float clamped = static_cast<float>(std::clamp(depth, 0.0, 1.0));
  Dispatch([clamped] { Gl11Device::ClearDepth(clamped); });
}

void glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha) {
  Dispatch([=] { Gl11Device::ClearColour(red, green, blue, alpha); });
}

void glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
  if (width < 0 || height < 0) return;  // GL_INVALID_VALUE
  Dispatch([=] { Gl11Device::Viewport(x, y, width, height); });
}

void glClear(GLbitfield mask) {
  Dispatch([mask] { Gl11Device::Clear(mask & (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT)); });
}

void glMaterialfv(GLenum face, GLenum pname, const GLfloat* params) {
  if (face != GL_FRONT) return;  // one-sided lighting: the back material is never used
  const Vec4 v = Gl11::Params(params, pname == GL_SHININESS);
  Dispatch([pname, v] {
    Gl11::State& s = TheState();
    if (pname == GL_SPECULAR) s.materialSpecular = v;
    if (pname == GL_DIFFUSE) s.materialDiffuse = v;
    if (pname == GL_SHININESS && v[0] >= 0 && v[0] <= 128) s.shininess = v[0];
  });
}

void glLightModeli(GLenum pname, GLint param) {
  Dispatch([pname, param] {
    if (pname == GL_LIGHT_MODEL_LOCAL_VIEWER) TheState().localViewer = param != 0;
  });
}

void glLightfv(GLenum light, GLenum pname, const GLfloat* params) {
  if (light != GL_LIGHT0) return;
  const bool scalar = pname == GL_CONSTANT_ATTENUATION || pname == GL_LINEAR_ATTENUATION;
  const Vec4 v = Gl11::Params(params, scalar);
  Dispatch([pname, v] {
    Gl11::State& s = TheState();
    switch (pname) {
      case GL_POSITION:
        // Fixed in eye coordinates by the model-view matrix of the moment.
        s.lightPosition = Gl11::Transform(s.modelView.back(), v);
        break;
      case GL_DIFFUSE:
        s.lightDiffuse = v;
        break;
      case GL_SPECULAR:
        s.lightSpecular = v;
        break;
      case GL_CONSTANT_ATTENUATION:
        if (v[0] >= 0) s.attenuation[0] = v[0];
        break;
      case GL_LINEAR_ATTENUATION:
        if (v[0] >= 0) s.attenuation[1] = v[0];
        break;
      default:
        break;
    }
  });
}

void glLightf(GLenum light, GLenum pname, GLfloat param) { glLightfv(light, pname, &param); }

void glColor3f(GLfloat red, GLfloat green, GLfloat blue) {
  const Vec4 colour{red, green, blue, 1.0f};
  Gl11::State& s = TheState();
  if (s.recording != 0) {
    s.listColour = colour;
    s.listSetColour = true;
  }
  // Inside a primitive the colour belongs to its next corners, which the primitive records.
  if (s.inPrimitive) {
    if (Gl11::Executing()) Gl11::SetColour(colour);
    return;
  }
  Dispatch([colour] { Gl11::SetColour(colour); });
}

void glNormal3f(GLfloat nx, GLfloat ny, GLfloat nz) {
  const Vec3 normal{nx, ny, nz};
  Gl11::State& s = TheState();
  if (s.recording != 0) {
    s.listNormal = normal;
    s.listSetNormal = true;
  }
  if (s.inPrimitive) {
    if (Gl11::Executing()) s.normal = normal;
    return;
  }
  Dispatch([normal] { TheState().normal = normal; });
}

void glVertex3f(GLfloat x, GLfloat y, GLfloat z) {
  Gl11::State& s = TheState();
  if (!s.inPrimitive) return;  // outside glBegin/glEnd a vertex has no meaning
  // In a list, what the list set before the vertex, or else what is current at its call.
  const bool listed = s.recording != 0;
  const bool currentNormal = listed && !s.listSetNormal;
  const bool currentColour = listed && !s.listSetColour;
  const Vec3& n = listed ? s.listNormal : s.normal;
  const Vec4& c = listed ? s.listColour : s.colour;
  s.corners.push_back(
      Gl11Device::Vertex{{x, y, z},
                         {n[0], n[1], n[2]},
                         {c[0], c[1], c[2], c[3]},
                         {currentNormal ? 1.0f : 0.0f, currentColour ? 1.0f : 0.0f}});
}

void glBegin(GLenum mode) {
  Gl11::State& s = TheState();
  if (s.inPrimitive || mode != GL_QUADS) return;  // GL_INVALID_OPERATION, GL_INVALID_ENUM
  s.inPrimitive = true;
  s.corners.clear();
  s.colourAtBegin = s.colour;
  s.normalAtBegin = s.normal;
}

void glEnd() {
  Gl11::State& s = TheState();
  if (!s.inPrimitive) return;
  s.inPrimitive = false;
  const std::vector<Gl11Device::Vertex> triangles = Gl11::Triangles(s.corners);
  s.corners.clear();
  if (Gl11::Executing()) {
    Gl11Device::DrawStream(Gl11::DrawStateWith(s.normalAtBegin, s.colourAtBegin), triangles.data(),
                           triangles.size());
  }
  if (s.recording == 0) return;
  const unsigned buffer = Gl11Device::MakeStaticBuffer(triangles.data(), triangles.size());
  s.recorded.buffers.push_back(buffer);
  // Called, the primitive draws with the normal and colour then current, and leaves current
  // what it, or the list before it, set.
  const std::size_t count = triangles.size();
  const bool setNormal = s.listSetNormal, setColour = s.listSetColour;
  const Vec3 normal = s.listNormal;
  const Vec4 colour = s.listColour;
  s.recorded.commands.push_back([=] {
    Gl11::State& now = TheState();
    Gl11Device::DrawBuffer(Gl11::DrawStateWith(now.normal, now.colour), buffer, count);
    if (setNormal) now.normal = normal;
    if (setColour) Gl11::SetColour(colour);
  });
}

void glNewList(GLuint list, GLenum mode) {
  Gl11::State& s = TheState();
  // GL_INVALID_VALUE, GL_INVALID_OPERATION, GL_INVALID_ENUM
  if (list == 0 || s.recording != 0 || s.inPrimitive) return;
  if (mode != GL_COMPILE && mode != GL_COMPILE_AND_EXECUTE) return;
  s.recording = list;
  s.executeWhileRecording = mode == GL_COMPILE_AND_EXECUTE;
  s.recorded = Gl11::List{};
  s.listSetColour = s.listSetNormal = false;
}

void glEndList() {
  Gl11::State& s = TheState();
  if (s.recording == 0 || s.inPrimitive) return;  // GL_INVALID_OPERATION
  Gl11::List& replaced = s.lists[s.recording];
  // A list defined again frees what its old definition held.
  for (unsigned buffer : replaced.buffers) Gl11Device::DeleteBuffer(buffer);
  replaced = std::move(s.recorded);
  s.recorded = Gl11::List{};
  s.recording = 0;
}

void glCallList(GLuint list) {
  Gl11::State& s = TheState();
  // The list called may set the colour and normal: the vertices after it take the current ones.
  if (s.recording != 0 && !s.inPrimitive) s.listSetColour = s.listSetNormal = false;
  Dispatch([list] {
    // Lists calling lists, themselves among them, go kMaxListNesting deep and no deeper.
    static int depth = 0;
    const auto found = TheState().lists.find(list);
    if (found == TheState().lists.end() || depth >= Gl11::kMaxListNesting) return;
    ++depth;
    // No list is defined while one runs (glNewList is not recorded): the commands stay.
    for (const Gl11::Command& command : found->second.commands) command();
    --depth;
  });
}
