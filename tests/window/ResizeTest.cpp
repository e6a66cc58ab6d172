// SPDX-License-Identifier: MIT
// Minimise, restore and resize: the viewport and the projection follow the client area, and the
// cube stays in its centre.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdlib>

#include "platform/GL.h"
#include "support/ReferenceMatrices.h"
#include "support/X11WindowControl.h"
#include "window/LoadedWindow.h"

namespace {

using namespace ReferenceMatrices;

// Each test changes or inspects the real window, then checks what the program's resize handling
// left in OpenGL. X11WindowControl issues the window requests, and IterateUntil runs the program
// until its own state shows the new size. Only then are the viewport and the projection read back,
// since a request alone changes neither. The last test also paints and measures the cube in the
// front buffer.
std::array<int, 4> Viewport() {
  std::array<GLint, 4> v{};
  glGetIntegerv(GL_VIEWPORT, v.data());
  return {v[0], v[1], v[2], v[3]};
}

// The camera is part of the projection matrix here, so the expected value is the perspective times
// the look-at matrix. The tolerance is relative, 8 float epsilons or about 9.5e-7.
void ExpectProjectionForAspect(double aspect) {
  const auto projection = LoadedWindow::ProjectionMatrix();
  const Matrix expected = Multiply(Perspective(40, aspect, 1, 40), ViewerLookAt());
  EXPECT_LE(MaxRelativeError(projection, expected), 8 * FLT_EPSILON)
      << "aspect " << aspect << Describe(projection, expected);
}

TEST_F(LoadedWindow, FirstResizeSetsPerspectiveTimesCamera) {
  EXPECT_EQ(Viewport(), (std::array<int, 4>{0, 0, 300, 300}));
  ExpectProjectionForAspect(1.0);
}

TEST_F(LoadedWindow, MinimisedWindowGetsAOneByOneViewAndRestoreBringsItBack) {
  X11WindowControl control;
  // The control's requests use its connection and window unchecked, so the test must stop here if
  // either is missing.
  ASSERT_TRUE(control.found());
  control.Unmap();
  ASSERT_TRUE(IterateUntil([&] { return state.ViewWidth == 1; })) << "no resize on minimise";
  EXPECT_EQ(state.ViewHeight, 1);
  EXPECT_EQ(Viewport(), (std::array<int, 4>{0, 0, 1, 1}));
  ExpectProjectionForAspect(1.0);
  // A resize has to switch to the projection matrix and back; left there, later model transforms
  // would land in the projection.
  GLint mode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  EXPECT_EQ(mode, GL_MODELVIEW);

  control.Map();
  ASSERT_TRUE(IterateUntil([&] { return state.ViewWidth == 300; })) << "no resize on restore";
  EXPECT_EQ(state.ViewHeight, 300);
  EXPECT_EQ(Viewport(), (std::array<int, 4>{0, 0, 300, 300}));
  ExpectProjectionForAspect(1.0);
}

TEST_F(LoadedWindow, LargerClientKeepsTheCubeCentredAndUndistorted) {
  X11WindowControl control;
  ASSERT_TRUE(control.found());
  control.Resize(500, 400);
  ASSERT_TRUE(IterateUntil([&] { return state.ViewWidth == 500 && state.ViewHeight == 400; }));
  EXPECT_EQ(Viewport(), (std::array<int, 4>{0, 0, 500, 400}));
  ExpectProjectionForAspect(500.0 / 400.0);

  // Paints directly, so that the front buffer holds a frame drawn at the new size.
  form.Form_Paint();
  int width = 0, height = 0;
  const std::vector<Rgb> pixels = ReadFrontBuffer(width, height);
  ASSERT_EQ(width, 500);
  const Silhouette s = FindSilhouette(pixels, width, height);
  ASSERT_FALSE(s.empty());
  // Right and bottom are inclusive, hence the 1: in a width of 500, a silhouette from 150 to 349
  // leaves 150 on both sides.
  EXPECT_LE(std::abs(s.left - (width - 1 - s.right)), 1);
  EXPECT_LE(std::abs(s.top - (height - 1 - s.bottom)), 1);
  // Square pixels stay square: the front face is as wide as it is high.
  EXPECT_LE(std::abs(s.width() - s.height()), 1);
}

}  // namespace
