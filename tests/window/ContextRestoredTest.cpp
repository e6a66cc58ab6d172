// SPDX-License-Identifier: MIT
// A GL context that lost everything and is current again, empty (as a browser gives back a WebGL
// context): the window sets GL up on it as the load does, records the scene again and draws the
// same picture as before, once. Here the empty context is a new one of the real GL, put in the
// old one's place.
#include <gtest/gtest.h>

#include <array>

#include "glsetup/GLdeklarace.h"
#include "platform/GL.h"
#include "platform/Platform.h"
#include "window/LoadedWindow.h"

namespace {

// The window's context deleted, and a new one made current in its place.
void ReplaceTheContext(WindowState& state) {
  const HDC dc = Platform::DeviceContext();
  GLdeklarace::wglMakeCurrent(nullptr, nullptr);
  GLdeklarace::wglDeleteContext(state.RenderContext);
  state.RenderContext = GLdeklarace::wglCreateContext(dc);
  ASSERT_NE(state.RenderContext, nullptr);
  ASSERT_TRUE(GLdeklarace::wglMakeCurrent(dc, state.RenderContext));
}

TEST_F(LoadedWindow, AContextGivenBackEmptyIsSetUpAgainAndDrawsThePictureOfBefore) {
  int width = 0, height = 0;
  form.Form_Paint();
  const std::vector<Rgb> before = ReadFrontBuffer(width, height);
  ASSERT_FALSE(FindSilhouette(before, width, height).empty()) << "no cube before";

  ReplaceTheContext(state);
  ASSERT_EQ(glIsList(1), GL_FALSE) << "the new context is not empty: the test proves nothing";
  form.Form_GLContextRestored();
  EXPECT_EQ(glIsList(1), GL_TRUE) << "the scene was not recorded again";
  // Drawn once, while the list was recorded (the renderer's immediate path may split a quad
  // along its other diagonal then, as at the first paint): the same cube.
  const std::vector<Rgb> drawn = ReadFrontBuffer(width, height);
  const Silhouette a = FindSilhouette(drawn, width, height),
                   b = FindSilhouette(before, width, height);
  EXPECT_EQ((std::array<int, 4>{a.left, a.top, a.right, a.bottom}),
            (std::array<int, 4>{b.left, b.top, b.right, b.bottom}));
  // Replayed from the list recorded again: the picture of before, exactly.
  form.Form_Paint();
  const std::vector<Rgb> after = ReadFrontBuffer(width, height);
  EXPECT_TRUE(after == before) << "the picture differs from the one before";

  // The state too: a turned cube draws on the new context as a paint on the old one would.
  form.Form_MouseDown(Platform::kLeftButton, 0, 150, 150);
  form.Form_MouseMove(Platform::kLeftButton, 0, 170, 150);
  form.Form_MouseUp(Platform::kLeftButton, 0, 170, 150);
  Iterate(1);
  const std::vector<Rgb> turned = ReadFrontBuffer(width, height);
  EXPECT_FALSE(turned == after) << "a drag did not turn the cube";
}

}  // namespace
