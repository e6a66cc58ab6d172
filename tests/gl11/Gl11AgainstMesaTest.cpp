// SPDX-License-Identifier: MIT
// The GL 1.1 layer draws what OpenGL 1.1 draws for the same calls: each scene of SceneCalls.inc
// through the layer on Mesa's OpenGL ES 2.0, and through Mesa's own fixed function, on fresh
// contexts of the same renderer. Inside the faces the pictures agree within 2 per channel, and
// they differ nowhere else but along edges, where the two pipelines may round a vertex apart; the
// matrices the calls leave agree too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "MesaContexts.h"
#include "Scenes.h"
#include "gl11/Gl11Context.h"

namespace {

constexpr int kColourTolerance = 2;  // 8-bit units
constexpr int kSmooth = 3;           // a pixel's 3 x 3 neighbourhood spans at most this per channel
// Of the pixels, at most this share may lie on edges and differ there.
constexpr double kEdgeShare = 0.03;
constexpr int kMinDrawn = 300;  // pixels not black, in every scene

bool Smooth(const Mesa::Picture& p, int x, int y) {
  if (x < 1 || y < 1 || x >= p.size - 1 || y >= p.size - 1) return false;
  for (int c = 0; c < 3; ++c) {
    int low = 255, high = 0;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        low = std::min<int>(low, p.Pixel(x + dx, y + dy)[c]);
        high = std::max<int>(high, p.Pixel(x + dx, y + dy)[c]);
      }
    if (high - low > kSmooth) return false;
  }
  return true;
}

int Difference(const unsigned char* a, const unsigned char* b) {
  int d = 0;
  for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(a[c] - b[c]));
  return d;
}

std::string Colour(const unsigned char* p) {
  return "(" + std::to_string(p[0]) + ", " + std::to_string(p[1]) + ", " + std::to_string(p[2]) +
         ")";
}

TEST(Gl11AgainstMesa, EveryScenePicturesAsMesasOpenGl11) {
  const auto& layerScenes = LayerScenes::All();
  const auto& mesaScenes = MesaScenes::All();
  ASSERT_EQ(layerScenes.size(), mesaScenes.size());
  for (std::size_t i = 0; i < layerScenes.size(); ++i) {
    SCOPED_TRACE(layerScenes[i].name);
    Mesa::Contexts contexts;
    std::string why;
    if (!contexts.Open(kSceneSize, why)) GTEST_SKIP() << why;

    contexts.Use(Mesa::Api::kOpenGl);
    mesaScenes[i].draw();
    const Mesa::Picture mesa = contexts.Read();
    float mesaModelView[16], mesaProjection[16];
    MesaScenes::Matrices(mesaModelView, mesaProjection);

    contexts.Use(Mesa::Api::kOpenGlEs2);
    ASSERT_TRUE(Gl11::BeginContext()) << "the layer's shaders on Mesa's OpenGL ES 2.0";
    layerScenes[i].draw();
    const Mesa::Picture layer = contexts.Read();
    float layerModelView[16], layerProjection[16];
    LayerScenes::Matrices(layerModelView, layerProjection);

    for (int e = 0; e < 16; ++e) {
      EXPECT_NEAR(layerModelView[e], mesaModelView[e], 1e-5f * (1 + std::fabs(mesaModelView[e])))
          << "model-view element " << e;
      EXPECT_NEAR(layerProjection[e], mesaProjection[e], 1e-5f * (1 + std::fabs(mesaProjection[e])))
          << "projection element " << e;
    }

    int drawn = 0, edgeDifferences = 0;
    for (int y = 0; y < kSceneSize; ++y)
      for (int x = 0; x < kSceneSize; ++x) {
        const unsigned char* a = layer.Pixel(x, y);
        const unsigned char* b = mesa.Pixel(x, y);
        if (b[0] + b[1] + b[2] > 0) ++drawn;
        const int d = Difference(a, b);
        if (d <= kColourTolerance) continue;
        if (Smooth(layer, x, y) || Smooth(mesa, x, y)) {
          ADD_FAILURE() << "at (" << x << ", " << y << ") from the bottom left: layer " << Colour(a)
                        << ", Mesa " << Colour(b);
          break;
        }
        ++edgeDifferences;
      }
    EXPECT_GE(drawn, kMinDrawn) << "Mesa drew next to nothing: the scene proves nothing";
    EXPECT_LE(edgeDifferences, kEdgeShare * kSceneSize * kSceneSize);
  }
}

}  // namespace
