// SPDX-License-Identifier: MIT
// The GL 1.1 layer's device on WebGL (or any OpenGL ES 2.0): one program whose vertex shader works
// out OpenGL 1.1's lighting equation for one light per vertex, as the fixed-function pipeline does,
// and whose fragment shader fills the triangles with the interpolated colours (smooth shading).
// The only file of the layer that calls the GL under it.
#include "gl11/Gl11Device.h"

#include <GLES2/gl2.h>

#include <cstring>
#include <initializer_list>

namespace Gl11Device {

namespace {

// c = emission + ambient_model * ambient_material
//     + attenuation * (ambient_light * ambient_material + max(n.L, 0) diffuse_light
//       * diffuse_material + [n.L > 0] max(n.h, 0)^shininess specular_light * specular_material)
// with L from the vertex to the light, h = L + (the vertex to the eye, or +z for an infinite
// viewer), both normalised, and attenuation 1 / (k_c + k_l d + k_q d^2) for a positional light.
// GLSL leaves pow(0, 0) undefined where the GL defines it as 1: at shininess 0 the specular
// factor is 1 wherever the light reaches.
const char* const kVertexShader = R"(
attribute vec3 position;
attribute vec3 normal;
attribute vec4 colour;
attribute vec2 current;
uniform mat4 modelView;
uniform mat4 projection;
uniform mat3 normalMatrix;
uniform bool lighting;
uniform bool light0;
uniform bool colourMaterial;
uniform bool renormalise;
uniform bool localViewer;
uniform vec4 materialAmbient;
uniform vec4 materialDiffuse;
uniform vec4 materialSpecular;
uniform vec4 materialEmission;
uniform float shininess;
uniform vec4 lightAmbient;
uniform vec4 lightDiffuse;
uniform vec4 lightSpecular;
uniform vec4 lightPosition;
uniform vec3 attenuation;
uniform vec4 modelAmbient;
uniform vec3 currentNormal;
uniform vec4 currentColour;
varying vec4 shade;

void main() {
  vec4 eye = modelView * vec4(position, 1.0);
  gl_Position = projection * eye;
  vec4 c = current.y > 0.5 ? currentColour : colour;
  if (!lighting) {
    shade = c;
    return;
  }
  vec4 ambient = colourMaterial ? c : materialAmbient;
  vec4 diffuse = colourMaterial ? c : materialDiffuse;
  vec3 n = normalMatrix * (current.x > 0.5 ? currentNormal : normal);
  if (renormalise) n = normalize(n);
  vec3 lit = materialEmission.rgb + modelAmbient.rgb * ambient.rgb;
  if (light0) {
    vec3 v = eye.xyz / eye.w;
    vec3 toLight;
    float attenuate = 1.0;
    if (lightPosition.w != 0.0) {
      toLight = lightPosition.xyz / lightPosition.w - v;
      float d = length(toLight);
      attenuate = 1.0 / (attenuation.x + attenuation.y * d + attenuation.z * d * d);
    } else {
      toLight = lightPosition.xyz;
    }
    vec3 l = normalize(toLight);
    vec3 toEye = localViewer ? normalize(-v) : vec3(0.0, 0.0, 1.0);
    vec3 h = normalize(l + toEye);
    float nl = dot(n, l);
    vec3 term = lightAmbient.rgb * ambient.rgb + max(nl, 0.0) * lightDiffuse.rgb * diffuse.rgb;
    if (nl > 0.0) {
      float nh = max(dot(n, h), 0.0);
      float specular = shininess == 0.0 ? 1.0 : pow(nh, shininess);
      term += specular * lightSpecular.rgb * materialSpecular.rgb;
    }
    lit += attenuate * term;
  }
  shade = vec4(clamp(lit, 0.0, 1.0), clamp(diffuse.a, 0.0, 1.0));
}
)";

const char* const kFragmentShader = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
varying vec4 shade;
void main() { gl_FragColor = shade; }
)";

struct Locations {
  GLint modelView, projection, normalMatrix, lighting, light0, colourMaterial, normalize,
      localViewer, materialAmbient, materialDiffuse, materialSpecular, materialEmission, shininess,
      lightAmbient, lightDiffuse, lightSpecular, lightPosition, attenuation, modelAmbient,
      currentNormal, currentColour;
};

constexpr GLuint kPosition = 0, kNormal = 1, kColour = 2, kCurrent = 3;

GLuint program = 0;
GLuint stream = 0;
Locations at{};

// What the GL under the layer holds now, so that a draw sends only what has changed since the
// last: a frame of a spinning scene changes the model-view and normal matrices alone. A WebGL
// call costs the page far more than a comparison, and every uniform sent is a command for the
// GPU process to carry out.
struct Sent {
  bool valid;  // false until the first draw on this program: every uniform goes then
  DrawState uniforms;
  GLuint bound;        // the GL_ARRAY_BUFFER binding
  GLuint pointersFor;  // the buffer the vertex attribute pointers were last set on
};
Sent sent{};

// Whether `now` differs from what was sent (bit for bit), remembering it as sent.
template <typename T, std::size_t N>
bool Changed(T (&was)[N], const T (&now)[N]) {
  if (sent.valid && std::memcmp(was, now, sizeof was) == 0) return false;
  std::memcpy(was, now, sizeof was);
  return true;
}

bool Changed(bool& was, bool now) {
  if (sent.valid && was == now) return false;
  was = now;
  return true;
}

bool Changed(float& was, float now) {
  if (sent.valid && std::memcmp(&was, &now, sizeof now) == 0) return false;
  was = now;
  return true;
}

GLuint Compile(GLenum type, const char* source) {
  const GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  // Not asked whether it compiled: a program with a shader that did not compile does not link,
  // and the link's status is the one question that waits for the GL.
  return shader;
}

void SetUniforms(const DrawState& d) {
  DrawState& u = sent.uniforms;
  if (!sent.valid) glUseProgram(program);
  if (Changed(u.modelView, d.modelView)) glUniformMatrix4fv(at.modelView, 1, GL_FALSE, d.modelView);
  if (Changed(u.projection, d.projection))
    glUniformMatrix4fv(at.projection, 1, GL_FALSE, d.projection);
  if (Changed(u.normalMatrix, d.normalMatrix))
    glUniformMatrix3fv(at.normalMatrix, 1, GL_FALSE, d.normalMatrix);
  if (Changed(u.lighting, d.lighting)) glUniform1i(at.lighting, d.lighting);
  if (Changed(u.light0, d.light0)) glUniform1i(at.light0, d.light0);
  if (Changed(u.colourMaterial, d.colourMaterial)) glUniform1i(at.colourMaterial, d.colourMaterial);
  if (Changed(u.normalize, d.normalize)) glUniform1i(at.normalize, d.normalize);
  if (Changed(u.localViewer, d.localViewer)) glUniform1i(at.localViewer, d.localViewer);
  if (Changed(u.materialAmbient, d.materialAmbient))
    glUniform4fv(at.materialAmbient, 1, d.materialAmbient);
  if (Changed(u.materialDiffuse, d.materialDiffuse))
    glUniform4fv(at.materialDiffuse, 1, d.materialDiffuse);
  if (Changed(u.materialSpecular, d.materialSpecular))
    glUniform4fv(at.materialSpecular, 1, d.materialSpecular);
  if (Changed(u.materialEmission, d.materialEmission))
    glUniform4fv(at.materialEmission, 1, d.materialEmission);
  if (Changed(u.shininess, d.shininess)) glUniform1f(at.shininess, d.shininess);
  if (Changed(u.lightAmbient, d.lightAmbient)) glUniform4fv(at.lightAmbient, 1, d.lightAmbient);
  if (Changed(u.lightDiffuse, d.lightDiffuse)) glUniform4fv(at.lightDiffuse, 1, d.lightDiffuse);
  if (Changed(u.lightSpecular, d.lightSpecular)) glUniform4fv(at.lightSpecular, 1, d.lightSpecular);
  if (Changed(u.lightPosition, d.lightPosition)) glUniform4fv(at.lightPosition, 1, d.lightPosition);
  if (Changed(u.attenuation, d.attenuation)) glUniform3fv(at.attenuation, 1, d.attenuation);
  if (Changed(u.modelAmbient, d.modelAmbient)) glUniform4fv(at.modelAmbient, 1, d.modelAmbient);
  if (Changed(u.currentNormal, d.currentNormal)) glUniform3fv(at.currentNormal, 1, d.currentNormal);
  if (Changed(u.currentColour, d.currentColour)) glUniform4fv(at.currentColour, 1, d.currentColour);
  sent.valid = true;
}

void Bind(GLuint buffer) {
  if (sent.bound == buffer) return;
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  sent.bound = buffer;
}

// The attribute pointers name the buffer bound when they are set: they are set again only when
// another buffer is to be drawn.
void DrawBound(std::size_t count) {
  if (sent.pointersFor != sent.bound) {
    const GLsizei stride = sizeof(Vertex);
    glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, position)));
    glVertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, normal)));
    glVertexAttribPointer(kColour, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, colour)));
    glVertexAttribPointer(kCurrent, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, current)));
    sent.pointersFor = sent.bound;
  }
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(count));
}

}  // namespace

bool Create() {
  sent = Sent{};
  const GLuint vertex = Compile(GL_VERTEX_SHADER, kVertexShader);
  const GLuint fragment = Compile(GL_FRAGMENT_SHADER, kFragmentShader);
  const GLuint made = glCreateProgram();
  glAttachShader(made, vertex);
  glAttachShader(made, fragment);
  glBindAttribLocation(made, kPosition, "position");
  glBindAttribLocation(made, kNormal, "normal");
  glBindAttribLocation(made, kColour, "colour");
  glBindAttribLocation(made, kCurrent, "current");
  glLinkProgram(made);
  // Flagged for deletion: they go with the program.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint linked = 0;
  glGetProgramiv(made, GL_LINK_STATUS, &linked);
  if (linked == 0) {
    glDeleteProgram(made);
    return false;
  }
  program = made;
  auto u = [](const char* name) { return glGetUniformLocation(program, name); };
  at = {u("modelView"),       u("projection"),      u("normalMatrix"),     u("lighting"),
        u("light0"),          u("colourMaterial"),  u("renormalise"),      u("localViewer"),
        u("materialAmbient"), u("materialDiffuse"), u("materialSpecular"), u("materialEmission"),
        u("shininess"),       u("lightAmbient"),    u("lightDiffuse"),     u("lightSpecular"),
        u("lightPosition"),   u("attenuation"),     u("modelAmbient"),     u("currentNormal"),
        u("currentColour")};
  glGenBuffers(1, &stream);
  for (GLuint attribute : {kPosition, kNormal, kColour, kCurrent})
    glEnableVertexAttribArray(attribute);
  return true;
}

void Forget() {
  program = 0;
  stream = 0;
  at = {};
  sent = Sent{};
}

void SetCapability(unsigned cap, bool enabled) {
  if (enabled) {
    glEnable(cap);
  } else {
    glDisable(cap);
  }
}

void DepthFunc(unsigned func) { glDepthFunc(func); }
void ClearDepth(float depth) { glClearDepthf(depth); }
void ClearColour(float r, float g, float b, float a) { glClearColor(r, g, b, a); }
void Viewport(int x, int y, int width, int height) { glViewport(x, y, width, height); }
void Clear(unsigned mask) { glClear(mask); }

unsigned MakeStaticBuffer(const Vertex* vertices, std::size_t count) {
  GLuint buffer = 0;
  glGenBuffers(1, &buffer);
  Bind(buffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(Vertex)), vertices,
               GL_STATIC_DRAW);
  return buffer;
}

void DeleteBuffer(unsigned buffer) {
  const GLuint name = buffer;
  glDeleteBuffers(1, &name);
  // Deleting the bound buffer unbinds it; its name may come again for another buffer.
  if (sent.bound == name) sent.bound = 0;
  if (sent.pointersFor == name) sent.pointersFor = 0;
}

void DrawBuffer(const DrawState& state, unsigned buffer, std::size_t count) {
  if (program == 0) return;
  SetUniforms(state);
  Bind(buffer);
  DrawBound(count);
}

void DrawStream(const DrawState& state, const Vertex* vertices, std::size_t count) {
  if (program == 0) return;
  SetUniforms(state);
  Bind(stream);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(Vertex)), vertices,
               GL_STREAM_DRAW);
  DrawBound(count);
}

}  // namespace Gl11Device
