// SPDX-License-Identifier: MIT
// GDI and WGL on GLX against a real X server with Mesa: the pixel format chosen, the window made
// again with its visual, and a context that draws into that window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <string>

#include "glsetup/GLinicializace.h"
#include "platform/GL.h"
#include "platform/common/HandleCasts.h"
#include "platform/x11/X11Backend.h"
#include "support/XClient.h"
#include "tests/x11/IgnoringEvents.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace {

// The tests take the fixture's device context through ChoosePixelFormat and, in the later ones,
// SetPixelFormat and the wgl calls, then ask Xlib and GLX directly whether the server agrees.
// FactsOf turns a window's properties into a value that can be compared, ConfigNumber leads from a
// format number back to its GLX config, and PixelAt fetches drawn colour. SetPixelFormat replaces
// the X window while the HDC stays the same, so a window id is good only until that call and is
// read again from the device context's record afterwards.
int ConfigAttribute(Display* display, GLXFBConfig config, int attribute) {
  int value = 0;
  glXGetFBConfigAttrib(display, config, attribute, &value);
  return value;
}

// What the window manager and the user see of a window, to compare the window before and after
// it is made again.
struct WindowFacts {
  std::string name;
  std::string netName;
  std::string className;
  int width = 0;
  int height = 0;
  int minWidth = 0;
  int maxWidth = 0;
  int minHeight = 0;
  int maxHeight = 0;
  bool closes = false;  // WM_PROTOCOLS has WM_DELETE_WINDOW
  // Counted in property items as XGetWindowProperty returns them, not in bytes.
  unsigned long iconLength = 0;
  long eventMask = 0;

  // A field added to the struct has to be added here too, or a difference in it would pass
  // unnoticed.
  bool operator==(const WindowFacts& o) const {
    return name == o.name && netName == o.netName && className == o.className && width == o.width &&
           height == o.height && minWidth == o.minWidth && maxWidth == o.maxWidth &&
           minHeight == o.minHeight && maxHeight == o.maxHeight && closes == o.closes &&
           iconLength == o.iconLength && eventMask == o.eventMask;
  }
};

// GoogleTest prints both sides of a failed EXPECT_EQ through this operator. The stream is set back
// to decimal at the end, so numbers printed after it do not come out in hexadecimal.
std::ostream& operator<<(std::ostream& out, const WindowFacts& f) {
  return out << "{" << f.name << " / " << f.netName << " / " << f.className << ", " << f.width
             << "x" << f.height << ", hints " << f.minWidth << "x" << f.minHeight << ".."
             << f.maxWidth << "x" << f.maxHeight << ", closes " << f.closes << ", icon "
             << f.iconLength << ", events 0x" << std::hex << f.eventMask << std::dec << "}";
}

using XClient::TextProperty;

// Reads everything from the server, so the window must still exist. A hint or protocol list the
// window lacks leaves the zero or false it started with.
WindowFacts FactsOf(Display* display, Window window) {
  WindowFacts f;
  f.name = TextProperty(display, window, XA_WM_NAME);
  f.netName = TextProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False));
  f.className = TextProperty(display, window, XA_WM_CLASS);
  XWindowAttributes attributes{};
  XGetWindowAttributes(display, window, &attributes);
  f.width = attributes.width;
  f.height = attributes.height;
  // The events this client selected, not those of other clients: a window made again without the
  // same selection would stop receiving input.
  f.eventMask = attributes.your_event_mask;
  XSizeHints hints{};
  long supplied = 0;
  XGetWMNormalHints(display, window, &hints, &supplied);
  f.minWidth = hints.min_width;
  f.maxWidth = hints.max_width;
  f.minHeight = hints.min_height;
  f.maxHeight = hints.max_height;
  Atom* protocols = nullptr;
  int count = 0;
  // A zero status means there is no protocol list, and then nothing to free.
  if (XGetWMProtocols(display, window, &protocols, &count)) {
    const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    f.closes = std::find(protocols, protocols + count, deleteWindow) != protocols + count;
    XFree(protocols);
  }
  Atom type = 0;
  int format = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  // The length limit is in 32-bit units: 65536 of them, well above the 3590 items of the icon
  // expected below, so the item count is that of the whole property.
  XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), 0, 1 << 16,
                     False, XA_CARDINAL, &type, &format, &f.iconLength, &remaining, &data);
  if (data != nullptr) XFree(data);
  return f;
}

class X11GdiWgl : public ::testing::Test {
 protected:
  // A failed assertion here skips the test body, but TearDown still runs.
  void SetUp() override {
    ASSERT_TRUE(Platform::CreateMainWindow({"Lumetra", 4500, 4500}, events_));
    display_ = X11::TheBackend().display;
  }
  void TearDown() override { Platform::DestroyMainWindow(); }

  // Format numbers count from 1 in the order of glXGetFBConfigs, so number 1 is all[0]; 0 or a
  // number past the end gives nullptr.
  GLXFBConfig ConfigNumber(int number) {
    int count = 0;
    GLXFBConfig* all = glXGetFBConfigs(display_, DefaultScreen(display_), &count);
    GLXFBConfig config = number >= 1 && number <= count ? all[number - 1] : nullptr;
    // This frees the list only, not the configs its handles stand for, so the chosen handle can
    // still be returned.
    XFree(all);
    return config;
  }

  bool WindowExists(Window window) { return XClient::IsTopLevel(display_, window); }

  // The window's pixel at (x, y) as 0xRRGGBB, read back from the X server.
  unsigned long PixelAt(Window window, int x, int y) {
    // Waits until the server has handled the requests already sent, so that the read comes after
    // them; False keeps the queued events.
    XSync(display_, False);
    // The window must be mapped and the point inside it, otherwise the server answers with a
    // BadMatch error.
    XImage* image = XGetImage(display_, window, x, y, 1, 1, AllPlanes, ZPixmap);
    const unsigned long pixel = XGetPixel(image, 0, 0);
    // Moves the channel down to bit 0 and stretches it to 0..255, so the expected colours hold for
    // any channel depth. With a mask of 0xF800 a full red gives 31 * 255 / 31 = 255.
    auto channel = [pixel](unsigned long mask) {
      unsigned long value = pixel & mask;
      while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        value >>= 1;
      }
      return value * 255 / mask;
    };
    const unsigned long rgb = channel(image->red_mask) << 16 | channel(image->green_mask) << 8 |
                              channel(image->blue_mask);
    XDestroyImage(image);
    return rgb;
  }

  IgnoringEvents events_;
  Display* display_ = nullptr;
};

TEST_F(X11GdiWgl, ChoosesGlxsFirstWindowConfigWithAtLeastTheBitsAsked) {
  const PIXELFORMATDESCRIPTOR request = GLinicializace::PixelFormatRequest();
  const int number = ChoosePixelFormat(Platform::DeviceContext(), &request);
  ASSERT_GT(number, 0);
  GLXFBConfig config = ConfigNumber(number);
  ASSERT_NE(config, nullptr);

  auto get = [this, config](int attribute) { return ConfigAttribute(display_, config, attribute); };
  EXPECT_NE(get(GLX_DRAWABLE_TYPE) & GLX_WINDOW_BIT, 0);
  EXPECT_NE(get(GLX_RENDER_TYPE) & GLX_RGBA_BIT, 0);
  EXPECT_EQ(get(GLX_DOUBLEBUFFER), True);
  EXPECT_NE(get(GLX_VISUAL_ID), 0);
  // Alpha is left out of the sum: a 5-6-5 config just passes with 16.
  EXPECT_GE(get(GLX_RED_SIZE) + get(GLX_GREEN_SIZE) + get(GLX_BLUE_SIZE), 16);
  EXPECT_GE(get(GLX_DEPTH_SIZE), 16);
  std::cout << "pixel format " << number << ": red " << get(GLX_RED_SIZE) << ", green "
            << get(GLX_GREEN_SIZE) << ", blue " << get(GLX_BLUE_SIZE) << ", alpha "
            << get(GLX_ALPHA_SIZE) << ", depth " << get(GLX_DEPTH_SIZE) << ", stencil "
            << get(GLX_STENCIL_SIZE) << ", visual 0x" << std::hex << get(GLX_VISUAL_ID) << std::dec
            << "\n";

  // The best is what GLX itself ranks first for those minimums.
  const int minimums[] = {GLX_X_RENDERABLE,
                          True,
                          GLX_DRAWABLE_TYPE,
                          GLX_WINDOW_BIT,
                          GLX_RENDER_TYPE,
                          GLX_RGBA_BIT,
                          GLX_DOUBLEBUFFER,
                          True,
                          GLX_BUFFER_SIZE,
                          16,
                          GLX_DEPTH_SIZE,
                          16,
                          None};
  int matches = 0;
  GLXFBConfig* ranked = glXChooseFBConfig(display_, DefaultScreen(display_), minimums, &matches);
  ASSERT_GT(matches, 0);
  // Handles are compared, not attributes, so an equally good config further down the ranking
  // fails.
  EXPECT_EQ(ranked[0], config);
  XFree(ranked);
}

TEST_F(X11GdiWgl, ARequestNoConfigMeetsGivesZero) {
  struct Case {
    const char* what;
    // A pointer to member lets one loop spoil a different field in each case.
    BYTE PIXELFORMATDESCRIPTOR::*field;
    BYTE bits;
  };
  const Case cases[] = {{"a 64-bit depth buffer", &PIXELFORMATDESCRIPTOR::cDepthBits, 64},
                        {"a 64-bit stencil buffer", &PIXELFORMATDESCRIPTOR::cStencilBits, 64},
                        {"64 colour bits", &PIXELFORMATDESCRIPTOR::cColorBits, 64}};
  for (const Case& c : cases) {
    // Made anew for each case, so that a zero can only come from the one field changed.
    PIXELFORMATDESCRIPTOR request = GLinicializace::PixelFormatRequest();
    request.*c.field = c.bits;
    EXPECT_EQ(ChoosePixelFormat(Platform::DeviceContext(), &request), 0) << c.what;
  }
}

TEST_F(X11GdiWgl, SetPixelFormatRemakesTheHiddenWindowWithTheConfigsVisual) {
  const PIXELFORMATDESCRIPTOR request = GLinicializace::PixelFormatRequest();
  HDC hdc = Platform::DeviceContext();
  const Window before = RecordOf<X11::DeviceContextRecord>(hdc)->window;
  // Taken before SetPixelFormat, since the old window can no longer be queried once it is
  // destroyed.
  const WindowFacts factsBefore = FactsOf(display_, before);
  const int number = ChoosePixelFormat(hdc, &request);
  ASSERT_GT(number, 0);

  EXPECT_TRUE(SetPixelFormat(hdc, number, &request));
  EXPECT_EQ(Platform::DeviceContext(), hdc);
  const Window after = RecordOf<X11::DeviceContextRecord>(hdc)->window;
  EXPECT_NE(after, before);
  EXPECT_FALSE(WindowExists(before));
  EXPECT_TRUE(WindowExists(after));

  XWindowAttributes attributes{};
  XGetWindowAttributes(display_, after, &attributes);
  GLXFBConfig config = ConfigNumber(number);
  // A window's visual is fixed when it is created, which is why a new window is needed to match
  // the config.
  EXPECT_EQ(XVisualIDFromVisual(attributes.visual),
            static_cast<VisualID>(ConfigAttribute(display_, config, GLX_VISUAL_ID)));
  EXPECT_EQ(attributes.map_state, IsUnmapped);
  EXPECT_EQ(FactsOf(display_, after), factsBefore);
  EXPECT_EQ(factsBefore.name, "Lumetra");
  // WM_CLASS holds two strings, each with its own terminator: 8 + 8 = 16 bytes. The explicit
  // length keeps the first terminator from ending the text.
  EXPECT_EQ(factsBefore.className, std::string("lumetra\0Lumetra\0", 16));
  // Each icon image is a width, a height and one item per pixel: 258 + 1026 + 2306 = 3590.
  EXPECT_EQ(factsBefore.iconLength, 2u + 16 * 16 + 2 + 32 * 32 + 2 + 48 * 48);

  // A window takes its format once.
  EXPECT_FALSE(SetPixelFormat(hdc, number, &request));
  // The refused call must not have made the window yet again.
  EXPECT_EQ(RecordOf<X11::DeviceContextRecord>(hdc)->window, after);
}

TEST_F(X11GdiWgl, TheContextDrawsIntoTheWindowUntilReleased) {
  const PIXELFORMATDESCRIPTOR request = GLinicializace::PixelFormatRequest();
  HDC hdc = Platform::DeviceContext();
  ASSERT_TRUE(SetPixelFormat(hdc, ChoosePixelFormat(hdc, &request), &request));
  HGLRC context = wglCreateContext(hdc);
  ASSERT_NE(context, nullptr);
  EXPECT_TRUE(wglMakeCurrent(hdc, context));
  EXPECT_EQ(glXGetCurrentContext(), reinterpret_cast<GLXContext>(context));
  EXPECT_EQ(glXGetCurrentDrawable(), RecordOf<X11::DeviceContextRecord>(hdc)->window);
  EXPECT_TRUE(glXIsDirect(display_, reinterpret_cast<GLXContext>(context)));

  // Shown before the first frame because PixelAt can read only a mapped window; the sync and the
  // pump then let the map request and its events be dealt with.
  Platform::ShowMainWindow();
  XSync(display_, False);
  Platform::PumpEvents();
  struct Frame {
    GLfloat r, g, b;
    unsigned long pixel;
  };
  // The colour changes with every frame, so a swap that did not reach the window leaves the
  // previous colour and fails. Red and blue would also show exchanged channels.
  for (const Frame& frame :
       {Frame{1, 0, 0, 0xFF0000}, Frame{0, 0, 1, 0x0000FF}, Frame{1, 1, 1, 0xFFFFFF}}) {
    glClearColor(frame.r, frame.g, frame.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_TRUE(SwapBuffers(hdc));
    EXPECT_EQ(PixelAt(RecordOf<X11::DeviceContextRecord>(hdc)->window, 150, 150), frame.pixel)
        << std::hex << frame.pixel;
    // The bottom left corner of a client 300 pixels high, to show that the clear covers more than
    // the middle.
    EXPECT_EQ(PixelAt(RecordOf<X11::DeviceContextRecord>(hdc)->window, 0, 299), frame.pixel)
        << std::hex << frame.pixel;
  }
  // Asked while the context is still current, as glGetError has no meaning without one.
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
  EXPECT_EQ(glXGetCurrentContext(), nullptr);
  EXPECT_TRUE(wglDeleteContext(context));
}

}  // namespace
