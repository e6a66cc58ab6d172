// SPDX-License-Identifier: MIT
// Painting: the scene from display list 1, the model-view matrix rebuilt from the rotation and
// the scale, and the picture on screen checked against the lighting worked out from the state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "platform/GL.h"
#include "support/ReferenceMatrices.h"
#include "window/LoadedWindow.h"

namespace {

using namespace ReferenceMatrices;

constexpr double kMatrixTolerance = 8 * FLT_EPSILON;

TEST_F(LoadedWindow, FirstPaintCompilesListOneAndLaterPaintsReplayTheSameFrame) {
  EXPECT_EQ(glIsList(1), GL_TRUE);
  int width = 0, height = 0;
  const std::vector<Rgb> first = ReadFrontBuffer(width, height);
  ASSERT_FALSE(FindSilhouette(first, width, height).empty()) << "the first frame shows no cube";

  form.Form_Paint();
  const std::vector<Rgb> second = ReadFrontBuffer(width, height);
  form.Form_Paint();
  const std::vector<Rgb> third = ReadFrontBuffer(width, height);
  EXPECT_EQ(state.ListBuilt, 1);
  EXPECT_TRUE(second == third) << "two replays of the list differ";

  // The frame drawn while the list is compiled may take the renderer's immediate path, which can
  // split a quad along its other diagonal: the same cube, within a few units inside a face.
  ASSERT_EQ(first.size(), second.size());
  int worst = 0;
  for (size_t i = 0; i < first.size(); ++i) {
    const bool litFirst = !(first[i] == Rgb{0, 0, 0});
    const bool litSecond = !(second[i] == Rgb{0, 0, 0});
    ASSERT_EQ(litFirst, litSecond) << "the silhouette differs at pixel " << i;
    worst = std::max({worst, std::abs(first[i].r - second[i].r), std::abs(first[i].g - second[i].g),
                      std::abs(first[i].b - second[i].b)});
  }
  EXPECT_LE(worst, 6) << "the compiled and the replayed frame differ by more than a diagonal";
}

TEST_F(LoadedWindow, LaterPaintsReplayListOneInsteadOfSendingTheSceneAgain) {
  // Put a list of our own under number 1: a paint that replays the list shows it, one that sent
  // the scene again would show the cube.
  glNewList(1, GL_COMPILE);
  glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEndList();
  form.Form_Paint();
  int width = 0, height = 0;
  const std::vector<Rgb> pixels = ReadFrontBuffer(width, height);
  ASSERT_FALSE(pixels.empty());
  EXPECT_EQ(pixels[(height / 2) * width + width / 2], (Rgb{255, 0, 0}));
  EXPECT_EQ(pixels[0], (Rgb{255, 0, 0}));
}

TEST_F(LoadedWindow, UnrotatedCubeIsCentredOnABlackBackground) {
  int width = 0, height = 0;
  const std::vector<Rgb> pixels = ReadFrontBuffer(width, height);
  ASSERT_EQ(width, ViewerScene::kClient);
  ASSERT_EQ(height, ViewerScene::kClient);
  const Silhouette s = FindSilhouette(pixels, width, height);
  ASSERT_FALSE(s.empty());
  EXPECT_LE(std::abs(s.left - (width - 1 - s.right)), 1)
      << "left " << s.left << " right " << s.right;
  EXPECT_LE(std::abs(s.top - (height - 1 - s.bottom)), 1)
      << "top " << s.top << " bottom " << s.bottom;

  // Only the front face shows: it lies 9.5 units in front of the projection's eye (the viewing
  // transform applies twice), so its half-width on screen is 150 * 0.5 / (9.5 * tan 20 deg).
  const double halfWidth = ViewerScene::FaceHalfWidth();
  EXPECT_NEAR(s.width(), 2 * halfWidth, 2.0);
  EXPECT_NEAR(s.height(), 2 * halfWidth, 2.0);

  // Outside the face's square, grown by 2 pixels, everything is exactly the clear colour; inside
  // it, shrunk by 2 pixels, nothing is.
  const double centre = (width - 1) / 2.0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const double dx = std::fabs(x - centre), dy = std::fabs(y - centre);
      const Rgb& p = pixels[y * width + x];
      if (dx > halfWidth + 2 || dy > halfWidth + 2) {
        ASSERT_EQ(p, (Rgb{0, 0, 0})) << "background at " << x << ", " << y;
      } else if (dx < halfWidth - 2 && dy < halfWidth - 2) {
        ASSERT_FALSE(p == (Rgb{0, 0, 0})) << "face at " << x << ", " << y;
      }
    }
  }
}

TEST_F(LoadedWindow, FrontFaceIsLitAsTheLightingEquationSays) {
  int width = 0, height = 0;
  const std::vector<Rgb> pixels = ReadFrontBuffer(width, height);
  const Silhouette s = FindSilhouette(pixels, width, height);
  ASSERT_FALSE(s.empty());

  // The front face's corners in eye coordinates (the model-view matrix is the camera alone):
  // x, y = -0.5 or 0.5 at z = -4.5, normal +z. A point on an edge of the face is interpolated
  // from that edge's two corners only, whichever way the quad is split into triangles; 2 pixels
  // inside the edge the other corners' share is below a tenth of a unit.
  const ViewerScene::Lighting lighting = ViewerScene::Lighting::FromGl();
  auto corner = [&](double x, double y) {
    return ViewerScene::LitColour(lighting, {x, y, ViewerScene::FrontFaceEyeZ()}, {0, 0, 1});
  };
  struct EdgeCase {
    const char* edge;
    int x, y;
    ViewerScene::Vec3 a, b;
  };
  const int cx = (s.left + s.right) / 2;
  const int cy = (s.top + s.bottom) / 2;
  const EdgeCase cases[] = {
      {"bottom", cx, s.bottom - 2, corner(-0.5, -0.5), corner(0.5, -0.5)},
      {"top", cx, s.top + 2, corner(-0.5, 0.5), corner(0.5, 0.5)},
      {"left", s.left + 2, cy, corner(-0.5, -0.5), corner(-0.5, 0.5)},
      {"right", s.right - 2, cy, corner(0.5, -0.5), corner(0.5, 0.5)},
  };
  constexpr double kTolerance = 2.0;  // 8-bit units: rounding, and dithering where it applies
  for (const EdgeCase& c : cases) {
    const Rgb actual = pixels[c.y * width + c.x];
    const double expected[3] = {(c.a[0] + c.b[0]) / 2 * 255, (c.a[1] + c.b[1]) / 2 * 255,
                                (c.a[2] + c.b[2]) / 2 * 255};
    EXPECT_NEAR(actual.r, expected[0], kTolerance) << c.edge << " edge, red";
    EXPECT_NEAR(actual.g, expected[1], kTolerance) << c.edge << " edge, green";
    EXPECT_NEAR(actual.b, expected[2], kTolerance) << c.edge << " edge, blue";
    // The light is slightly green: green above red and blue, red equal to blue.
    EXPECT_GT(actual.g, actual.r) << c.edge;
    EXPECT_EQ(actual.r, actual.b) << c.edge;
  }
  // Nearer the light (upper right) the face is brighter.
  EXPECT_GT(pixels[(s.top + 2) * width + s.right - 2].g,
            pixels[(s.bottom - 2) * width + s.left + 2].g);
}

TEST_F(LoadedWindow, FirstRebuildLeavesCameraOverCameraOnAStackOfTwo) {
  GLint depth = 0;
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
  EXPECT_EQ(depth, 2);
  const auto modelView = ModelViewMatrix();
  EXPECT_LE(MaxRelativeError(modelView, ViewerLookAt()), kMatrixTolerance)
      << Describe(modelView, ViewerLookAt());
  // Current normal after the cube: that of its last face.
  float normal[3] = {};
  glGetFloatv(GL_CURRENT_NORMAL, normal);
  EXPECT_EQ(normal[0], -1.0f);
  EXPECT_EQ(normal[1], 0.0f);
  EXPECT_EQ(normal[2], 0.0f);
}

struct TransformCase {
  const char* label;
  Module1::Vec4 rotation;
  float scale;
};

class ModelTransform : public LoadedWindow, public ::testing::WithParamInterface<TransformCase> {};

TEST_P(ModelTransform, IsCameraTimesRotationTimesScale) {
  const TransformCase& c = GetParam();
  state.CurrentRotation = c.rotation;
  state.ScaleFactor = c.scale;
  state.ModelDirty = true;
  form.Form_Paint();
  EXPECT_FALSE(state.ModelDirty);

  GLint depth = 0;
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
  EXPECT_EQ(depth, 2);
  const auto& q = c.rotation;
  const Matrix expected =
      Multiply(Multiply(ViewerLookAt(), Rotation(q[0], q[1], q[2], q[3])), Scale(c.scale));
  const auto modelView = ModelViewMatrix();
  EXPECT_LE(MaxRelativeError(modelView, expected), kMatrixTolerance * std::max(1.0f, c.scale))
      << c.label << Describe(modelView, expected);
}

INSTANTIATE_TEST_SUITE_P(
    RotationsAndScales, ModelTransform,
    ::testing::Values(TransformCase{"identity", {0, 0, 0, 1}, 1.0f},
                      TransformCase{"about_z", {0, 0, 0.6f, 0.8f}, 1.0f},
                      TransformCase{"quarter_turns", {0.5f, 0.5f, -0.5f, 0.5f}, 2.5f},
                      TransformCase{
                          "oblique", {0.18257418f, 0.36514837f, 0.54772256f, 0.73029674f}, 0.5f}),
    [](const ::testing::TestParamInfo<TransformCase>& info) {
      return std::string(info.param.label);
    });

TEST_F(LoadedWindow, PaintWithoutChangeLeavesTheMatricesAlone) {
  // A matrix the viewer never sets: if the paint rebuilt the top, it would be gone.
  glLoadIdentity();
  form.Form_Paint();
  const auto modelView = ModelViewMatrix();
  EXPECT_LE(MaxRelativeError(modelView, Identity()), 0.0) << Describe(modelView, Identity());
}

TEST_F(LoadedWindow, NormalsAreRenormalisedForEveryScaleButExactlyOne) {
  struct ScaleCase {
    float scale;
    GLboolean normalize;
  };
  const ScaleCase cases[] = {{1.0f, GL_FALSE},
                             {std::nextafter(1.0f, 2.0f), GL_TRUE},
                             {std::nextafter(1.0f, 0.0f), GL_TRUE},
                             {2.0f, GL_TRUE},
                             {1.0f, GL_FALSE}};
  for (const ScaleCase& c : cases) {
    state.ScaleFactor = c.scale;
    state.ModelDirty = true;
    form.Form_Paint();
    EXPECT_EQ(glIsEnabled(GL_NORMALIZE), c.normalize) << "scale " << c.scale;
  }
}

}  // namespace
