// SPDX-License-Identifier: MIT
#include "support/ViewerScene.h"

#include <algorithm>
#include <cmath>

#include "platform/GL.h"

namespace ViewerScene {

namespace {
// Predicts the scene's geometry and colours on the CPU and finds the drawn box in a picture.
// Lighting::FromGl needs a current context and copies its state once; LitColour then works from
// that copy without calling the GL. Unit expects a vector of non-zero length, so a light must not
// sit exactly on the lit point.
double Dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec3 Unit(const Vec3& v) {
  const double length = std::sqrt(Dot(v, v));
  return {v[0] / length, v[1] / length, v[2] / length};
}
Vec3 Rgb3(const float* v) { return {v[0], v[1], v[2]}; }
}  // namespace

double FaceHalfWidth(double scale, int client) {
  const double halfAngle = kFieldOfViewDegrees / 2 * M_PI / 180.0;
  // At scale 1 and 300 pixels: 150 * 0.5 / (9.5 * tan 20 degrees), about 21.7 pixels.
  return client / 2.0 * (scale / 2) / ((2 * kEyeDistance - scale / 2) * std::tan(halfAngle));
}

Silhouette FindSilhouette(const std::vector<Rgb>& pixels, int width, int height) {
  // The box starts inside out, so the first pixel that isn't black sets all four edges: a lone one
  // at (3, 4) gives 3..3 by 4..4.
  Silhouette s{width, height, -1, -1};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      if (pixels[static_cast<size_t>(y) * width + x] == Rgb{0, 0, 0}) continue;
      s.left = std::min(s.left, x);
      s.right = std::max(s.right, x);
      s.top = std::min(s.top, y);
      s.bottom = std::max(s.bottom, y);
    }
  // Still -1 means nothing was drawn; the default box reports itself as empty, without the
  // starting width and height in left and top.
  if (s.right < 0) return Silhouette{};
  return s;
}

Lighting Lighting::FromGl() {
  Lighting l{};
  float v[4] = {};
  // The GL returns the position in eye coordinates, transformed when it was set, so points and
  // normals must be in them too.
  glGetLightfv(GL_LIGHT0, GL_POSITION, v);
  l.lightPosition = {v[0], v[1], v[2], v[3]};
  glGetLightfv(GL_LIGHT0, GL_AMBIENT, v);
  l.lightAmbient = Rgb3(v);
  glGetLightfv(GL_LIGHT0, GL_DIFFUSE, v);
  l.lightDiffuse = Rgb3(v);
  glGetLightfv(GL_LIGHT0, GL_SPECULAR, v);
  l.lightSpecular = Rgb3(v);
  glGetLightfv(GL_LIGHT0, GL_CONSTANT_ATTENUATION, v);
  l.constantAttenuation = v[0];
  glGetLightfv(GL_LIGHT0, GL_LINEAR_ATTENUATION, v);
  l.linearAttenuation = v[0];
  glGetLightfv(GL_LIGHT0, GL_QUADRATIC_ATTENUATION, v);
  l.quadraticAttenuation = v[0];
  glGetMaterialfv(GL_FRONT, GL_SPECULAR, v);
  l.materialSpecular = Rgb3(v);
  glGetMaterialfv(GL_FRONT, GL_SHININESS, v);
  l.shininess = v[0];
  glGetFloatv(GL_LIGHT_MODEL_AMBIENT, v);
  l.globalAmbient = Rgb3(v);
  GLint localViewer = 0;
  glGetIntegerv(GL_LIGHT_MODEL_LOCAL_VIEWER, &localViewer);
  l.localViewer = localViewer != 0;
  return l;
}

Vec3 LitColour(const Lighting& lighting, const Vec3& p, const Vec3& n, double grey) {
  const auto& lp = lighting.lightPosition;
  // A directional light (w = 0) has no distance and no attenuation.
  const bool positional = lp[3] != 0.0;
  const Vec3 toLight = positional
                           ? Vec3{lp[0] / lp[3] - p[0], lp[1] / lp[3] - p[1], lp[2] / lp[3] - p[2]}
                           : Vec3{lp[0], lp[1], lp[2]};
  const double d = std::sqrt(Dot(toLight, toLight));
  const double attenuation =
      positional ? 1.0 / (lighting.constantAttenuation + lighting.linearAttenuation * d +
                          lighting.quadraticAttenuation * d * d)
                 : 1.0;
  const Vec3 l = Unit(toLight);
  // Without a local viewer the GL takes the eye to be infinitely far along +z, the same direction
  // for every point.
  const Vec3 v = lighting.localViewer ? Unit({-p[0], -p[1], -p[2]}) : Vec3{0.0, 0.0, 1.0};
  const Vec3 h = Unit({l[0] + v[0], l[1] + v[1], l[2] + v[2]});
  const double diffuse = std::max(0.0, Dot(n, l));
  // A face turned from the light gets no highlight, even where h still leans towards the normal;
  // the test also matters at shininess 0, where pow(0, 0) is 1.
  const double specular =
      diffuse > 0.0 ? std::pow(std::max(0.0, Dot(n, h)), lighting.shininess) : 0.0;
  Vec3 colour{};
  for (int i = 0; i < 3; ++i) {
    // Global ambient is not attenuated, and the highlight takes the material's specular colour
    // instead of grey. Clamping waits for the full sum.
    const double lit =
        lighting.globalAmbient[i] * grey +
        attenuation * (lighting.lightAmbient[i] * grey + diffuse * lighting.lightDiffuse[i] * grey +
                       specular * lighting.lightSpecular[i] * lighting.materialSpecular[i]);
    colour[i] = std::clamp(lit, 0.0, 1.0);
  }
  return colour;
}

}  // namespace ViewerScene
