// SPDX-License-Identifier: MIT
// The GL state that the load sequence leaves behind, read back from the real context.
#include <gtest/gtest.h>

#include <array>
#include <cfloat>

#include "platform/GL.h"
#include "platform/Platform.h"
#include "support/ReferenceMatrices.h"
#include "window/LoadedWindow.h"

namespace {

using Vec = std::array<float, 4>;

// Asks the GL context what the viewer's load has set and compares the answers with the expected
// lighting, material, render state and window state. LightVector and MaterialVector fetch the
// four-component values; the rest is queried in place, which needs a current context. Most
// comparisons are exact, since the values are stored as given or come out exact. The last test
// runs the load sequence without the fixture, because it looks at the projection before a resize
// has replaced it.
Vec LightVector(GLenum pname) {
  Vec v{};
  glGetLightfv(GL_LIGHT0, pname, v.data());
  return v;
}

// GL answers for one face at a time, so the front stands for the material. The name asked for must
// have at most four values, the room in `v`.
Vec MaterialVector(GLenum pname) {
  Vec v{};
  glGetMaterialfv(GL_FRONT, pname, v.data());
  return v;
}

// GL stores a light's position in eye coordinates, transformed by the modelview matrix in force
// when it was set: z is 10 - 5 = 5. The final 1 makes the light positional, which attenuation
// depends on.
TEST_F(LoadedWindow, LightZeroStandsAboveRightAndBehindTheViewer) {
  // (10, 4, 10) through the camera at (0, 0, 5): exact in single precision.
  EXPECT_EQ(LightVector(GL_POSITION), (Vec{10.0f, 4.0f, 5.0f, 1.0f}));
  EXPECT_EQ(LightVector(GL_DIFFUSE), (Vec{0.8f, 1.0f, 0.8f, 1.0f}));
  // Defaults the viewer relies on.
  EXPECT_EQ(LightVector(GL_AMBIENT), (Vec{0.0f, 0.0f, 0.0f, 1.0f}));
  EXPECT_EQ(LightVector(GL_SPECULAR), (Vec{1.0f, 1.0f, 1.0f, 1.0f}));

  // Intensity is 1 / (0.1 + 0.05 d): it exceeds 1 up to a distance of 18 and falls below it
  // beyond.
  float attenuation[3] = {};
  glGetLightfv(GL_LIGHT0, GL_CONSTANT_ATTENUATION, &attenuation[0]);
  glGetLightfv(GL_LIGHT0, GL_LINEAR_ATTENUATION, &attenuation[1]);
  glGetLightfv(GL_LIGHT0, GL_QUADRATIC_ATTENUATION, &attenuation[2]);
  EXPECT_EQ(attenuation[0], 0.1f);
  EXPECT_EQ(attenuation[1], 0.05f);
  EXPECT_EQ(attenuation[2], 0.0f);
}

TEST_F(LoadedWindow, MaterialIsWhiteSpecularWithShininessFifty) {
  EXPECT_EQ(MaterialVector(GL_SPECULAR), (Vec{1.0f, 1.0f, 1.0f, 1.0f}));
  float shininess = 0.0f;
  glGetMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
  EXPECT_EQ(shininess, 50.0f);

  GLint localViewer = 0;
  glGetIntegerv(GL_LIGHT_MODEL_LOCAL_VIEWER, &localViewer);
  EXPECT_EQ(localViewer, GL_TRUE);
  // Starts at the opposite of the expected answer, so a query that writes nothing cannot pass.
  GLint twoSided = 1;
  glGetIntegerv(GL_LIGHT_MODEL_TWO_SIDE, &twoSided);
  EXPECT_EQ(twoSided, GL_FALSE);

  // Colour material in its default mode: the current colour is the ambient and diffuse.
  GLint face = 0;
  GLint parameter = 0;
  glGetIntegerv(GL_COLOR_MATERIAL_FACE, &face);
  glGetIntegerv(GL_COLOR_MATERIAL_PARAMETER, &parameter);
  EXPECT_EQ(face, GL_FRONT_AND_BACK);
  EXPECT_EQ(parameter, GL_AMBIENT_AND_DIFFUSE);
}

// With GL_NORMALIZE off, normals are lit at whatever length the modelview matrix leaves them; with
// GL_CULL_FACE off, back faces are drawn too.
TEST_F(LoadedWindow, RenderStateIsEnabledAsTheSceneNeeds) {
  struct Capability {
    GLenum name;
    const char* label;
    GLboolean enabled;
  };
  const Capability capabilities[] = {
      {GL_DEPTH_TEST, "GL_DEPTH_TEST", GL_TRUE},
      {GL_DITHER, "GL_DITHER", GL_TRUE},
      {GL_COLOR_MATERIAL, "GL_COLOR_MATERIAL", GL_TRUE},
      {GL_LIGHTING, "GL_LIGHTING", GL_TRUE},
      {GL_LIGHT0, "GL_LIGHT0", GL_TRUE},
      {GL_CULL_FACE, "GL_CULL_FACE", GL_FALSE},
      {GL_NORMALIZE, "GL_NORMALIZE", GL_FALSE},
  };
  for (const Capability& c : capabilities) EXPECT_EQ(glIsEnabled(c.name), c.enabled) << c.label;

  // GL_LESS goes with a clear depth of 1, the far end of the range: the first fragment nearer than
  // that passes, and an equal depth does not replace it.
  GLint depthFunc = 0;
  glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
  EXPECT_EQ(depthFunc, GL_LESS);
  GLfloat clearDepth = 0.0f;
  glGetFloatv(GL_DEPTH_CLEAR_VALUE, &clearDepth);
  EXPECT_EQ(clearDepth, 1.0f);
  // Starts as ones because zeros are expected.
  Vec clearColour{1, 1, 1, 1};
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour.data());
  EXPECT_EQ(clearColour, (Vec{0, 0, 0, 0}));
}

TEST_F(LoadedWindow, StartValuesOfTheWindowState) {
  EXPECT_NE(state.RenderContext, nullptr);
  EXPECT_EQ(state.ListBuilt, 1);  // after the first paint
  EXPECT_FALSE(state.Rotating);
  EXPECT_FALSE(state.Scaling);
  EXPECT_FALSE(state.Spinning);
  EXPECT_FALSE(state.QuitRequested);
  EXPECT_FALSE(state.ModelDirty);  // cleared by the first paint
  EXPECT_EQ(state.ScaleFactor, 1.0f);
  // The identity quaternion, with the scalar part last.
  EXPECT_EQ(state.CurrentRotation, (Module1::Vec4{0, 0, 0, 1}));
  EXPECT_EQ(state.ViewWidth, 300);
  EXPECT_EQ(state.ViewHeight, 300);
}

// Before the first resize the projection is the provisional one of the load sequence: the frustum
// with the perspective multiplied onto it.
TEST(LoadSequence, ProjectionBeforeTheFirstResizeIsFrustumTimesPerspective) {
  frmMain form;
  ASSERT_TRUE(Platform::CreateMainWindow(frmMain::Properties(), form));
  form.LoadSequence();
  // Everything that needs the context or the window is read before the unload below; the checks
  // then work on copies.
  const std::array<float, 16> projection = LoadedWindow::ProjectionMatrix();
  const float width = Platform::ClientWidth();
  const float height = Platform::ClientHeight();
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  GLint mode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  Platform::UnloadMainWindow();
  Platform::DestroyMainWindow();

  using namespace ReferenceMatrices;
  // The perspective is the right-hand factor, as when GL multiplies it onto the current matrix;
  // swapping the two gives another projection. The client area is 300 x 300, so the aspect is 1.
  const Matrix expected = Multiply(Frustum(-1, 1, -1, 1, 1, 10),
                                   Perspective(40, double(width) / double(height), 1, 40));
  // The product is computed in single precision, so a relative error of about 1e-6 is allowed.
  EXPECT_LE(MaxRelativeError(projection, expected), 8 * FLT_EPSILON)
      << Describe(projection, expected);
  EXPECT_EQ(viewport[2], 300);
  EXPECT_EQ(viewport[3], 300);
  // Left in modelview mode, so that later matrix calls do not alter the projection.
  EXPECT_EQ(mode, GL_MODELVIEW);
}

}  // namespace
