// SPDX-License-Identifier: MIT
#include "window/FixedFunctionLighting.h"

#include <algorithm>
#include <cmath>

namespace FixedFunctionLighting {

namespace {
// Light 0 as the viewer leaves it: positional at (10, 4, 5) in eye coordinates, diffuse
// (0.8, 1, 0.8), white specular, no ambient, attenuation 1 / (0.1 + 0.05 d). Material: white
// specular with shininess 50. Light model: global ambient 0.2, local viewer.
constexpr Vec3 kLightPosition = {10.0, 4.0, 5.0};
constexpr Vec3 kLightDiffuse = {0.8, 1.0, 0.8};
constexpr double kShininess = 50.0;
constexpr double kGlobalAmbient = 0.2;

double Dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec3 Unit(const Vec3& v) {
  const double length = std::sqrt(Dot(v, v));
  return {v[0] / length, v[1] / length, v[2] / length};
}
}  // namespace

Vec3 LitColour(const Vec3& p, const Vec3& n, double grey) {
  const Vec3 toLight = {kLightPosition[0] - p[0], kLightPosition[1] - p[1],
                        kLightPosition[2] - p[2]};
  const double distance = std::sqrt(Dot(toLight, toLight));
  const double attenuation = 1.0 / (0.1 + 0.05 * distance);
  const Vec3 l = Unit(toLight);
  const Vec3 v = Unit({-p[0], -p[1], -p[2]});  // towards the eye at the origin
  const Vec3 h = Unit({l[0] + v[0], l[1] + v[1], l[2] + v[2]});
  const double diffuse = std::max(0.0, Dot(n, l));
  const double specular = diffuse > 0.0 ? std::pow(std::max(0.0, Dot(n, h)), kShininess) : 0.0;
  Vec3 colour{};
  for (int i = 0; i < 3; ++i) {
    const double lit =
        kGlobalAmbient * grey + attenuation * (diffuse * kLightDiffuse[i] * grey + specular * 1.0);
    colour[i] = std::clamp(lit, 0.0, 1.0);
  }
  return colour;
}

}  // namespace FixedFunctionLighting
