// SPDX-License-Identifier: MIT
// What the viewer's scene must look like, for the tests that read its pixels back: the scene's
// constants, the front face's size on screen, the silhouette of a picture, and the GL's
// fixed-function lighting equation worked out in double precision from the lighting state.
#pragma once

#include <array>
#include <vector>

namespace ViewerScene {

using Vec3 = std::array<double, 3>;

constexpr int kClient = 300;  // 4500 twips at 96 dpi
constexpr float kCubeGrey =
    0.7f;  // the scene's colour, ambient and diffuse through colour material
constexpr double kEyeDistance =
    5.0;  // the viewing transform: eye at (0, 0, 5), looking at the origin
constexpr double kFieldOfViewDegrees = 40.0;

// The eye-space z of the front face of the unit cube at `scale`: -4.5 at scale 1.
inline double FrontFaceEyeZ(double scale = 1.0) { return scale / 2 - kEyeDistance; }

// Half the side, in pixels, of the unrotated cube's front face in a square client of `client`
// pixels. The viewing transform is in the projection as well as under the model-view stack, so
// the face lies twice the eye distance less half the side before the projection's eye.
double FaceHalfWidth(double scale = 1.0, int client = kClient);

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

// The smallest box holding every pixel that is not background black.
struct Silhouette {
  int left = 0, top = 0, right = -1, bottom = -1;  // inclusive
  bool empty() const { return right < left; }
  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }
};
Silhouette FindSilhouette(const std::vector<Rgb>& pixels, int width, int height);

// Light 0, the material's specular part and the light model, in eye coordinates.
struct Lighting {
  std::array<double, 4> lightPosition;
  Vec3 lightAmbient, lightDiffuse, lightSpecular;
  double constantAttenuation, linearAttenuation, quadraticAttenuation;
  Vec3 materialSpecular;
  double shininess;
  Vec3 globalAmbient;
  bool localViewer;

  // As the current GL context holds it.
  static Lighting FromGl();
};

// The colour, each component clamped to [0, 1], of a vertex at `eyePosition` with unit normal
// `eyeNormal` (both in eye coordinates) and `grey` for its ambient and diffuse material.
Vec3 LitColour(const Lighting& lighting, const Vec3& eyePosition, const Vec3& eyeNormal,
               double grey = kCubeGrey);

}  // namespace ViewerScene
