// SPDX-License-Identifier: MIT
// The Wayland backend: the platform seam on one compositor connection (xdg-shell), and the
// GDI/WGL stand-in on EGL with desktop OpenGL.
//
// What it does: one toplevel with its caption, app id and fixed size (min = max; a size the
// compositor proposes is taken only for maximise and fullscreen), and the compositor's title bar
// through xdg-decoration, or libdecor's where the compositor draws none or answers client_side;
// the design size at 96 logical pixels to the inch, drawn at the scale of the outputs it is on
// (wp_fractional_scale_v1 with wp_viewporter where offered, the integer output scale otherwise), so
// that the client size in pixels grows with the scale, a drag going on across a change of scale;
// pointer and touch input (the first touch point as the left button)
// with Shift, Ctrl and Alt from the keyboard (xkbcommon), through the input layer
// (WaylandEvents.cpp); the window's configures, close and scale (WaylandWindow.cpp); the six
// GDI/WGL calls on EGL, each swap waiting for the previous frame's callback, a little at most, as
// a swap with vertical sync does (WaylandGdiWgl.cpp); a message box drawn with cairo and pango
// into shared memory, which needs no EGL (WaylandMessageBox.cpp). What it does not do: report
// minimising (Wayland tells a client nothing of it, so the client size never reads 0 x 0), place
// the window (the compositor does), or take keyboard input beyond the modifiers. A lost compositor
// ends the program at once (WaylandDisplay.cpp).
//
// The state below is internal to platform/wayland (and to the backend's own tests): one record,
// reached through TheBackend().
#pragma once

#include "platform/Platform.h"

#include <EGL/egl.h>
#include <wayland-client.h>
#include <wayland-egl.h>

#include <cstdint>
#include <vector>

#include "platform/input/Input.h"
#include "platform/wayland/WaylandDpi.h"
#include "platform/wayland/WaylandPixelFormat.h"

struct xdg_wm_base;
struct xdg_surface;
struct xdg_toplevel;
struct xdg_surface_listener;
struct xdg_toplevel_listener;
struct zxdg_decoration_manager_v1;
struct zxdg_toplevel_decoration_v1;
struct zxdg_toplevel_decoration_v1_listener;
struct wp_fractional_scale_manager_v1;
struct wp_fractional_scale_v1;
struct wp_viewporter;
struct wp_viewport;
struct xkb_context;
struct xkb_keymap;
struct xkb_state;
struct libdecor;
struct wl_cursor_theme;
struct libdecor_frame;
struct libdecor_frame_interface;
struct libdecor_interface;

namespace Wayland {

// The app id of every toplevel: the name of the desktop file that gives the windows their icon.
constexpr char kAppId[] = "lumetra";

// What HDC stands for.
struct DeviceContextRecord {
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLConfig config = nullptr;  // set by SetPixelFormat
  bool opaquePass = false;     // the configuration has alpha (NeedsOpaquePass)
  wl_egl_window* window = nullptr;
  EGLSurface surface = EGL_NO_SURFACE;
};

struct Output {
  wl_output* output = nullptr;
  std::uint32_t name = 0;  // the registry's
  int scale = 1;
};

// A surface's roles as a toplevel: xdg-shell's, with the compositor's title bar where it offers
// one (xdg-decoration), or a libdecor frame.
struct Toplevel {
  xdg_surface* xdgSurface = nullptr;
  xdg_toplevel* toplevel = nullptr;
  zxdg_toplevel_decoration_v1* decoration = nullptr;
  libdecor_frame* decorFrame = nullptr;
};

// Where a toplevel's events go, with the data its callbacks get.
struct ToplevelListeners {
  const xdg_surface_listener* surface = nullptr;
  const xdg_toplevel_listener* toplevel = nullptr;
  const zxdg_toplevel_decoration_v1_listener* decoration = nullptr;  // may be null
  libdecor_frame_interface* frame = nullptr;
  void* data = nullptr;
};

// The state a configure event proposes, applied at xdg_surface.configure.
struct PendingConfigure {
  int width = 0;  // logical; 0: the client's choice
  int height = 0;
  bool maximised = false;
  bool fullscreen = false;
};

// Where the open message box is, for the input handlers: a release of the left button over OK,
// or Return, Space or Escape, dismisses it.
// Where the compositor draws no title bar the box draws its own: a press on it moves the box, a
// release on its close button dismisses it.
struct MessageBoxInput {
  wl_surface* surface = nullptr;
  xdg_toplevel* toplevel = nullptr;
  int buttonLeft = 0;  // the OK button, surface pixels
  int buttonTop = 0;
  int buttonRight = 0;
  int buttonBottom = 0;
  int titleBarHeight = 0;  // 0 where the compositor draws the title bar
  int closeLeft = 0;       // the title bar's close button, from here to the right edge
  bool dismissed = false;
};

struct Backend {
  wl_display* display = nullptr;
  wl_registry* registry = nullptr;
  wl_compositor* compositor = nullptr;
  wl_shm* shm = nullptr;
  wl_seat* seat = nullptr;
  xdg_wm_base* wmBase = nullptr;
  zxdg_decoration_manager_v1* decorationManager = nullptr;
  wp_fractional_scale_manager_v1* fractionalScaleManager = nullptr;
  wp_viewporter* viewporter = nullptr;
  std::vector<Output> outputs;

  wl_pointer* pointer = nullptr;
  wl_keyboard* keyboard = nullptr;
  wl_touch* touch = nullptr;
  xkb_context* xkb = nullptr;
  // The keyboard's keymap is compiled only when a modifier is held or a key is read (KeyState,
  // WaylandEvents.cpp): until then its file waits, and the latest modifiers beside it.
  int keymapFd = -1;
  std::uint32_t keymapSize = 0;
  std::uint32_t modsDepressed = 0, modsLatched = 0, modsLocked = 0, modsGroup = 0;
  xkb_keymap* keymap = nullptr;
  xkb_state* keyState = nullptr;

  Input::Seat input;  // every event of the window's goes to its handlers through it
  Platform::WindowProperties properties;

  // The main window.
  wl_surface* surface = nullptr;
  Toplevel shell;
  libdecor* decorContext = nullptr;  // where the compositor draws no title bar
  wp_fractional_scale_v1* fractionalScale = nullptr;
  wp_viewport* viewport = nullptr;
  std::vector<wl_output*> enteredOutputs;
  DeviceContextRecord drawable;

  int designWidth = 0;  // logical pixels
  int designHeight = 0;
  int logicalWidth = 0;  // as shown now
  int logicalHeight = 0;
  int integerScale = 1;        // the largest scale of the outputs the surface is on
  int fractionalScale120 = 0;  // the compositor's preferred scale; 0 until it says one
  PendingConfigure pending;
  bool shown = false;       // ShowMainWindow ran
  bool configured = false;  // the first configure was acknowledged
  // The compositor (or libdecor) asked to close; the pump unloads the window once the dispatch
  // has returned, since libdecor must not be torn down from inside its own callbacks.
  bool closeRequested = false;
  // The compositor answered the request for its title bar with client_side: the window is to be
  // libdecor's, made by the pump once the dispatch has returned. Never again once libdecor could
  // not decorate it.
  bool clientSideAsked = false;
  bool libdecorFailed = false;

  // Presentation: the callback of the frame presented last, until the compositor sends it. It
  // and the surface's wrapper that requests it live on a queue of their own, which a swap
  // dispatches while it waits: the window's events stay queued for the pump.
  wl_event_queue* frameQueue = nullptr;
  wl_surface* frameSurface = nullptr;  // a wrapper of `surface` on frameQueue
  wl_callback* frameCallback = nullptr;
  std::int64_t frameRequestedAtNs = 0;  // CLOCK_MONOTONIC

  // The pointer.
  wl_surface* pointerSurface = nullptr;  // the surface the pointer is over, or null
  double pointerX = 0.0;                 // surface-local, logical pixels
  double pointerY = 0.0;
  wl_cursor_theme* cursorTheme = nullptr;  // loaded at cursorScale times its size
  int cursorScale = 0;
  wl_surface* cursorSurface = nullptr;

  MessageBoxInput messageBox;
};

// The one instance, created empty and reset by DestroyMainWindow.
Backend& TheBackend();

// The buffer scale in 120ths: the fractional one where the compositor gives one, else the
// integer scale of the outputs.
inline int Scale120(int integerScale, int fractionalScale120) {
  return fractionalScale120 > 0 ? fractionalScale120 : integerScale * kScaleDenominator;
}
inline int Scale120(const Backend& b) { return Scale120(b.integerScale, b.fractionalScale120); }
inline int BufferWidth(const Backend& b) { return BufferFromLogical(b.logicalWidth, Scale120(b)); }
inline int BufferHeight(const Backend& b) {
  return BufferFromLogical(b.logicalHeight, Scale120(b));
}

// WaylandDisplay.cpp: the connection and its globals.
// Why no compositor could be reached, on one line without "lumetra: " (Connect).
struct ConnectFailure {
  std::string why;
  bool unanswered = false;  // it took the connection and said nothing for kAnswerTime
};
constexpr std::int64_t kAnswerTimeNs = 2'000'000'000;
// Connects and learns the globals; false, with `failure` saying why, when no compositor answers.
bool Connect(Backend& b, ConnectFailure& failure);
void Disconnect(Backend& b);
// Dispatches what is already queued, then reads and dispatches what the socket holds, without
// waiting. A lost connection ends the program.
void DispatchWithoutWaiting(Backend& b);
// Waits for events and dispatches them (the message box's modal loop).
void WaitAndDispatch(Backend& b);
// Dispatches the events of `queue` as they come until done(b) holds or CLOCK_MONOTONIC reaches
// deadlineNs. Events for other queues are read and left there, for their own dispatch.
void DispatchQueueUntil(Backend& b, wl_event_queue* queue, std::int64_t deadlineNs,
                        bool (*done)(const Backend&));
std::int64_t MonotonicNs();
// Sends what is buffered and dispatches every event until the compositor has answered all of it;
// a lost connection, or a compositor silent for kAnswerTime, ends the program.
void SyncWithCompositor(Backend& b);
// Sends what is buffered; a lost connection ends the program.
void Flush(Backend& b);

// WaylandWindow.cpp: every toplevel's set-up (the main window's, the message box's); the main
// window's surface and toplevel, and their events.
// Makes `surface` a toplevel titled `title`, of app id kAppId and the fixed logical size width x
// height: a libdecor frame of `decorContext` where one is given (the frame, without the actions
// `actionsLeftOut`, a libdecor_capabilities mask, is mapped by the caller), xdg-shell's roles
// otherwise, asking for the compositor's title bar where it offers xdg-decoration.
Toplevel MakeToplevel(const Backend& b, wl_surface* surface, libdecor* decorContext,
                      const std::string& title, int width, int height,
                      const ToplevelListeners& listeners, int actionsLeftOut);
void DestroyToplevel(Toplevel& t);
// The toplevel with the compositor's title bar (xdg-decoration), or libdecor's where it has none.
void CreateMainSurface(Backend& b);
// Asks for the first configure; its resize and paint come from a later pump.
void MapMainSurface(Backend& b);
// Where the compositor asked the window to draw its own title bar: the toplevel becomes libdecor's
// (an xdg-shell one without a title bar where libdecor cannot decorate), and is mapped again.
void MoveToClientSideDecoration(Backend& b);
void DestroyMainSurface(Backend& b);
// Applies a new buffer scale or logical size: the EGL window, the surface's scale, and a resize
// and a paint once the window is on screen.
void ApplySize(Backend& b, int logicalWidth, int logicalHeight);
void OnSurfaceScaleChanged(Backend& b);

// WaylandEvents.cpp: the seat's pointer, keyboard and touch, to the input layer.
void BindSeat(Backend& b);
void ReleaseSeat(Backend& b);

// The seam's functions (Platform.h) and the GDI/WGL calls on this backend, which the Linux
// program's table of backends holds (platform/linux/LinuxConnect.cpp).
bool CreateMainWindow(const Platform::WindowProperties& properties, Platform::WindowEvents& events);
void DestroyMainWindow();
float ClientWidth();
float ClientHeight();
HDC DeviceContext();
void ShowMainWindow();
void PumpEvents();
void ShowMessageBox(const std::string& text, const std::string& title, unsigned style);
std::string AppTitle();
void UnloadMainWindow();
[[noreturn]] void EndProgram(int exitStatus);
int ChoosePixelFormat(HDC hdc, const PIXELFORMATDESCRIPTOR* ppfd);
BOOL SetPixelFormat(HDC hdc, int iPixelFormat, const PIXELFORMATDESCRIPTOR* ppfd);
BOOL SwapBuffers(HDC hdc);
HGLRC wglCreateContext(HDC hdc);
BOOL wglMakeCurrent(HDC hdc, HGLRC hglrc);
BOOL wglDeleteContext(HGLRC hglrc);

}  // namespace Wayland
