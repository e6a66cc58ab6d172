// SPDX-License-Identifier: MIT
// GDI and WGL on an X server without the GLX extension: no pixel format, and nothing made.
#include <gtest/gtest.h>

#include <cstdint>

#include "glsetup/GLinicializace.h"
#include "platform/common/HandleCasts.h"
#include "platform/x11/X11Backend.h"
#include "tests/x11/IgnoringEvents.h"

namespace {

TEST(X11NoGlx, NoPixelFormatExistsAndNoContextIsMade) {
  IgnoringEvents events;
  ASSERT_TRUE(Platform::CreateMainWindow({"Lumetra", 4500, 4500}, events));
  int errorBase = 0;
  int eventBase = 0;
  ASSERT_FALSE(glXQueryExtension(X11::TheBackend().display, &errorBase, &eventBase))
      << "this test wants a server without GLX";

  const PIXELFORMATDESCRIPTOR request = GLinicializace::PixelFormatRequest();
  HDC hdc = Platform::DeviceContext();
  const Window window = RecordOf<X11::DeviceContextRecord>(hdc)->window;
  EXPECT_EQ(ChoosePixelFormat(hdc, &request), 0);
  EXPECT_FALSE(SetPixelFormat(hdc, 1, &request));
  EXPECT_EQ(RecordOf<X11::DeviceContextRecord>(hdc)->window, window);
  EXPECT_EQ(wglCreateContext(hdc), nullptr);
  // The window is still there for the fatal error box's unload.
  EXPECT_EQ(Platform::ClientWidth(), 300.0f);
  Platform::DestroyMainWindow();
}

}  // namespace
