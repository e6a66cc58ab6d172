// SPDX-License-Identifier: MIT
// The browser backend: the platform seam on one page (HTML, JavaScript and WebAssembly built by
// Emscripten), its GL on WebGL through the GL 1.1 layer of gl11/.
//
// What it does: the main window is the page's canvas, 300 x 300 CSS pixels for the design size
// at the CSS 96 pixels to the inch, its backing store (the client size) at the device pixel ratio;
// the caption is the page's title. Pointer events on the canvas are fed to the input layer
// (platform/input), captured from the press so that a drag goes on past the canvas's edges; touch
// and pen are touch points there, the first contact the left button; the context menu is
// suppressed on the canvas. The message box is a modal dialog of the page (index.html), shown by
// WebPage.js. The main loop in Form_Load gives the browser a turn in every PumpEvents (unless a
// swap or a box has given it one since the last), and SwapBuffers waits for the next animation
// frame, as a swap with vertical sync does: the loop is suspended there and resumed by Asyncify.
// A hidden tab gets no animation frames: SwapBuffers then waits a bounded time instead. Leaving
// the page (pagehide) unloads the window, releasing the GL context. A WebGL context lost (a GPU
// process crash, a driver reset, a phone reclaiming a background tab) is let come back (the page
// prevents the loss's default), and once it is back the window sets GL up on it again and draws.
// A start that fails (the WebAssembly not fetched or not compiled, an error nothing catches) is
// shown in the page (WebStart.js), and a GL set-up step that fails shows its box, as on Windows.
// What it does not do: minimise (a hidden tab keeps its size), keyboard input, a second window.
//
// The state below is internal to platform/web: one record, reached through TheBackend().
#pragma once

#include "platform/Platform.h"

#include <emscripten/html5_webgl.h>

#include "platform/input/Input.h"

namespace Web {

// What HDC points at: the canvas, which may be given a format once.
struct DeviceContextRecord {
  bool formatSet = false;
};

// What HGLRC points at: a WebGL context of the canvas.
struct RenderContextRecord {
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE handle = 0;
};

// One fact as the page queued it (WebPage.js writes these fields and numbers the types alike).
struct PageEvent {
  int type;    // PageEventType
  int code;    // the button (MouseButton), the modifiers (ShiftKeys) or the touch point's id
  int held;    // with a move, the mouse buttons held (MouseButton bits)
  float x, y;  // backing-store pixels, origin top-left, y down; past the edges while captured
};
enum PageEventType : int {
  kPressed = 1,
  kReleased = 2,
  kMoved = 3,
  kModifiers = 4,
  kTouchDown = 5,
  kTouchMoved = 6,
  kTouchUp = 7,
  kPointerLeft = 8,
  kFocusLost = 9,
  kResize = 10,
  kContextRestored = 11,
  kTouchCancelled = 12,
};

struct Backend {
  Input::Seat input;  // every fact of the page's goes to the window's handlers through it
  Platform::WindowProperties properties;
  DeviceContextRecord drawable;
  bool created = false;
  bool paintPending = false;
  bool resizePending = false;
  bool turnGiven = false;  // the browser has had its turn since the last pump (a swap, a box)
};

// The one instance, created empty and reset by DestroyMainWindow.
Backend& TheBackend();

// WebEvents.cpp: every fact the page has queued, fed to the input layer, then the resize and paint
// due.
void DispatchPageEvents(Backend& b);

// WebGdiWgl.cpp: the browser gave back the WebGL context it had lost, empty. Makes it current and
// starts the GL 1.1 layer afresh on it; false when there is no context or the layer cannot start.
bool RestoreContext();

}  // namespace Web

// WebPage.js: the page's side, imported by the WebAssembly module.
extern "C" {
// Sizes and titles the canvas, installs its listeners; false when the page has no canvas.
int lumetra_page_open(const char* caption, int cssWidth, int cssHeight);
int lumetra_page_width();
int lumetra_page_height();
void lumetra_page_show();
// The window is gone: the canvas hidden, its listeners removed.
void lumetra_page_close();
// Copies the oldest queued event into *event; false when none is left.
int lumetra_page_next_event(Web::PageEvent* event);
// Suspends the program (through Asyncify) until the browser has had a turn.
void lumetra_page_yield();
// Suspends the program until the next animation frame, or a bounded time in a hidden tab.
void lumetra_page_wait_frame();
// Shows the modal dialog and suspends the program until it is dismissed.
void lumetra_page_message_box(const char* text, const char* title, unsigned style);
// Loses the WebGL context at once, freeing what it holds.
void lumetra_page_release_context(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context);
// The program has ended with `status`: the page says so and stops listening.
void lumetra_page_end(int status);
}
