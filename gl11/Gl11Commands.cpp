// SPDX-License-Identifier: MIT
// The GL 1.1 layer's state, the enables, lighting, immediate mode and display lists. Every call a
// display list can hold goes through Dispatch, so that glNewList records it and glCallList replays
// it; a list's primitives become one vertex buffer each when the list is recorded.
#include <algorithm>
#include <utility>

#include "platform/web/gl11/Gl11State.h"

namespace Gl11 {

State& TheState() {
  static State state;
  return state;
}

void Dispatch(Command command) {
  State& s = TheState();
  if (s.recording == 0) {
    command();
    return;
  }
  if (s.executeWhileRecording) command();
  s.recorded.push_back(std::move(command));
}

Gl11Device::DrawState DrawStateNow() {
  const State& s = TheState();
  Gl11Device::DrawState d{};
  std::copy(s.modelView.back().begin(), s.modelView.back().end(), d.modelView);
  std::copy(s.projection.back().begin(), s.projection.back().end(), d.projection);
  const auto normalMatrix = NormalMatrix(s.modelView.back());
  std::copy(normalMatrix.begin(), normalMatrix.end(), d.normalMatrix);
  d.lighting = s.lighting;
  d.light0 = s.light0;
  d.colourMaterial = s.colourMaterial;
  d.normalize = s.normalize;
  d.localViewer = s.localViewer;
  auto copy4 = [](const Vec4& from, float* to) { std::copy(from.begin(), from.end(), to); };
  copy4(s.materialAmbient, d.materialAmbient);
  copy4(s.materialDiffuse, d.materialDiffuse);
  copy4(s.materialSpecular, d.materialSpecular);
  copy4(s.materialEmission, d.materialEmission);
  d.shininess = s.shininess;
  copy4(s.lightAmbient, d.lightAmbient);
  copy4(s.lightDiffuse, d.lightDiffuse);
  copy4(s.lightSpecular, d.lightSpecular);
  copy4(s.lightPosition, d.lightPosition);
  std::copy(s.attenuation.begin(), s.attenuation.end(), d.attenuation);
  copy4(s.modelAmbient, d.modelAmbient);
  return d;
}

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

void SetColour(const Vec4& colour) {
  State& s = TheState();
  s.colour = colour;
  if (s.colourMaterial) s.materialAmbient = s.materialDiffuse = colour;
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

}  // namespace
}  // namespace Gl11

using Gl11::Dispatch;
using Gl11::TheState;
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
  const Vec4 v{params[0], pname == GL_SHININESS ? 0 : params[1],
               pname == GL_SHININESS ? 0 : params[2], pname == GL_SHININESS ? 0 : params[3]};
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
  const Vec4 v{params[0], scalar ? 0 : params[1], scalar ? 0 : params[2], scalar ? 0 : params[3]};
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
  // Inside a primitive the colour belongs to its next corners, which the primitive records.
  if (s.inPrimitive) {
    Gl11::SetColour(colour);
    return;
  }
  Dispatch([colour] { Gl11::SetColour(colour); });
}

void glNormal3f(GLfloat nx, GLfloat ny, GLfloat nz) {
  Gl11::State& s = TheState();
  if (s.inPrimitive) {
    s.normal = {nx, ny, nz};
    return;
  }
  Dispatch([nx, ny, nz] { TheState().normal = {nx, ny, nz}; });
}

void glVertex3f(GLfloat x, GLfloat y, GLfloat z) {
  Gl11::State& s = TheState();
  if (!s.inPrimitive) return;  // outside glBegin/glEnd a vertex has no meaning
  Gl11Device::Vertex v{{x, y, z},
                       {s.normal[0], s.normal[1], s.normal[2]},
                       {s.colour[0], s.colour[1], s.colour[2], s.colour[3]}};
  s.corners.push_back(v);
}

void glBegin(GLenum mode) {
  Gl11::State& s = TheState();
  if (s.inPrimitive || mode != GL_QUADS) return;  // GL_INVALID_OPERATION, GL_INVALID_ENUM
  s.inPrimitive = true;
  s.corners.clear();
  s.colourBefore = s.colour;
  s.normalBefore = s.normal;
}

void glEnd() {
  Gl11::State& s = TheState();
  if (!s.inPrimitive) return;
  s.inPrimitive = false;
  const std::vector<Gl11Device::Vertex> triangles = Gl11::Triangles(s.corners);
  // What the primitive leaves as current: its last normal and colour.
  const auto normal = s.normal;
  const Vec4 colour = s.colour;
  if (s.recording == 0) {
    Gl11Device::DrawStream(Gl11::DrawStateNow(), triangles.data(), triangles.size());
    return;
  }
  if (s.executeWhileRecording) {
    Gl11Device::DrawStream(Gl11::DrawStateNow(), triangles.data(), triangles.size());
  }
  // Recorded only: the primitive's colours and normals take effect when the list is called.
  if (!s.executeWhileRecording) {
    s.colour = s.colourBefore;
    s.normal = s.normalBefore;
    if (s.colourMaterial) s.materialAmbient = s.materialDiffuse = s.colour;
  }
  const unsigned buffer = Gl11Device::MakeStaticBuffer(triangles.data(), triangles.size());
  const std::size_t count = triangles.size();
  s.recorded.push_back([buffer, count, normal, colour] {
    Gl11Device::DrawBuffer(Gl11::DrawStateNow(), buffer, count);
    TheState().normal = normal;
    Gl11::SetColour(colour);
  });
}

void glNewList(GLuint list, GLenum mode) {
  Gl11::State& s = TheState();
  if (list == 0 || s.recording != 0 || s.inPrimitive) return;
  if (mode != GL_COMPILE && mode != GL_COMPILE_AND_EXECUTE) return;
  s.recording = list;
  s.executeWhileRecording = mode == GL_COMPILE_AND_EXECUTE;
  s.recorded.clear();
}

void glEndList() {
  Gl11::State& s = TheState();
  if (s.recording == 0) return;
  s.lists[s.recording] = std::move(s.recorded);
  s.recorded.clear();
  s.recording = 0;
}

void glCallList(GLuint list) {
  Dispatch([list] {
    const auto found = TheState().lists.find(list);
    if (found == TheState().lists.end()) return;
    // Copied: a list may replace lists, itself included, while it runs.
    const std::vector<Gl11::Command> commands = found->second;
    for (const Gl11::Command& command : commands) command();
  });
}
