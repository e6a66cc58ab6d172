// SPDX-License-Identifier: MIT
// The six GDI and WGL calls of the GL set-up, on GLX. A pixel format number is a 1-based index
// into glXGetFBConfigs; a device context is the backend's drawable record; a rendering context is a
// GLXContext.
#include "platform/common/HandleCasts.h"
#include "platform/x11/X11Backend.h"
#include "platform/x11/X11ErrorTrap.h"
#include "platform/x11/X11PixelFormat.h"

namespace {

bool HasGlx(Display* display) {
  int errorBase = 0;
  int eventBase = 0;
  return glXQueryExtension(display, &errorBase, &eventBase);
}

X11::FbConfigTraits TraitsOf(Display* display, GLXFBConfig config) {
  auto get = [display, config](int attribute) {
    int value = 0;
    glXGetFBConfigAttrib(display, config, attribute, &value);
    return value;
  };
  X11::FbConfigTraits traits;
  traits.drawsToWindow = (get(GLX_DRAWABLE_TYPE) & GLX_WINDOW_BIT) != 0;
  traits.rgba = (get(GLX_RENDER_TYPE) & GLX_RGBA_BIT) != 0;
  traits.doubleBuffered = get(GLX_DOUBLEBUFFER) != 0;
  traits.hasVisual = get(GLX_VISUAL_ID) != 0;
  traits.bits = {get(GLX_RED_SIZE),   get(GLX_GREEN_SIZE), get(GLX_BLUE_SIZE),
                 get(GLX_ALPHA_SIZE), get(GLX_DEPTH_SIZE), get(GLX_STENCIL_SIZE)};
  return traits;
}

// The configuration with pixel format number `number`, or null.
GLXFBConfig ConfigNumber(Display* display, int screen, int number) {
  int count = 0;
  GLXFBConfig* all = glXGetFBConfigs(display, screen, &count);
  GLXFBConfig config =
      (all != nullptr && number >= 1 && number <= count) ? all[number - 1] : nullptr;
  if (all != nullptr) XFree(all);
  return config;
}

}  // namespace

namespace X11 {

int ChoosePixelFormat(HDC hdc, const PIXELFORMATDESCRIPTOR* ppfd) {
  DeviceContextRecord* dc = RecordOf<DeviceContextRecord>(hdc);
  if (dc == nullptr || dc->display == nullptr || ppfd == nullptr) return 0;
  Display* display = dc->display;
  if (!HasGlx(display)) return 0;

  const std::vector<int> attributes = X11::FbConfigAttributes(*ppfd);
  int matches = 0;
  GLXFBConfig* sorted = glXChooseFBConfig(display, dc->screen, attributes.data(), &matches);
  if (sorted == nullptr) return 0;
  // GLX sorts the matches best first; the first that really meets the request wins.
  GLXFBConfig chosen = nullptr;
  for (int i = 0; i < matches && chosen == nullptr; ++i) {
    if (X11::MeetsRequest(TraitsOf(display, sorted[i]), *ppfd)) chosen = sorted[i];
  }
  XFree(sorted);
  if (chosen == nullptr) return 0;

  int count = 0;
  GLXFBConfig* all = glXGetFBConfigs(display, dc->screen, &count);
  const int number = X11::PixelFormatNumber(all, count, chosen);
  if (all != nullptr) XFree(all);
  return number;
}

BOOL SetPixelFormat(HDC hdc, int iPixelFormat, const PIXELFORMATDESCRIPTOR* /*ppfd*/) {
  DeviceContextRecord* dc = RecordOf<DeviceContextRecord>(hdc);
  X11::Backend& b = X11::TheBackend();
  // As on Windows, a window gets its format once, and here only while it is still hidden.
  if (dc != &b.drawable || dc->display == nullptr || dc->window == 0 || dc->config != nullptr ||
      b.shown || !HasGlx(dc->display))
    return FALSE;
  GLXFBConfig config = ConfigNumber(dc->display, dc->screen, iPixelFormat);
  if (config == nullptr) return FALSE;
  XVisualInfo* visual = glXGetVisualFromFBConfig(dc->display, config);
  if (visual == nullptr) return FALSE;

  // An X window's visual is fixed when it is created, so the hidden window is made again with the
  // configuration's visual and a colormap to match.
  Display* display = dc->display;
  X11::ErrorTrap trap(display);
  const Colormap colormap =
      XCreateColormap(display, RootWindow(display, dc->screen), visual->visual, AllocNone);
  X11::DestroyMainXWindow(b);
  b.colormap = colormap;
  b.drawable.window = X11::CreateMainXWindow(b, visual->visual, visual->depth, colormap);
  XFree(visual);
  // The server refused the colormap or the window: neither is left behind.
  if (trap.Failed()) {
    X11::DestroyMainXWindow(b);
    return FALSE;
  }
  b.drawable.config = config;
  return TRUE;
}

BOOL SwapBuffers(HDC hdc) {
  DeviceContextRecord* dc = RecordOf<DeviceContextRecord>(hdc);
  if (dc == nullptr || dc->display == nullptr || dc->window == 0) return FALSE;
  glXSwapBuffers(dc->display, dc->window);
  return TRUE;
}

HGLRC wglCreateContext(HDC hdc) {
  DeviceContextRecord* dc = RecordOf<DeviceContextRecord>(hdc);
  if (dc == nullptr || dc->display == nullptr || dc->config == nullptr) return nullptr;
  // An indirect context on a server without indirect GLX, say, fails only in the server's
  // answer, after the call has returned a context.
  X11::ErrorTrap trap(dc->display);
  GLXContext context = glXCreateNewContext(dc->display, dc->config, GLX_RGBA_TYPE, nullptr, True);
  if (trap.Failed()) {
    if (context != nullptr) glXDestroyContext(dc->display, context);
    return nullptr;
  }
  return HandleOfContext(context);
}

BOOL wglMakeCurrent(HDC hdc, HGLRC hglrc) {
  DeviceContextRecord* dc = RecordOf<DeviceContextRecord>(hdc);
  Display* display = X11::TheBackend().display;
  if (display == nullptr) return FALSE;
  X11::ErrorTrap trap(display);
  Bool made = False;
  if (hglrc == nullptr) {
    made = glXMakeContextCurrent(display, None, None, nullptr);
  } else if (dc != nullptr && dc->window != 0) {
    made = glXMakeContextCurrent(dc->display, dc->window, dc->window, ContextOf<GLXContext>(hglrc));
  }
  return made && !trap.Failed() ? TRUE : FALSE;
}

BOOL wglDeleteContext(HGLRC hglrc) {
  Display* display = X11::TheBackend().display;
  if (display == nullptr || hglrc == nullptr) return FALSE;
  glXDestroyContext(display, ContextOf<GLXContext>(hglrc));
  return TRUE;
}

}  // namespace X11
