// SPDX-License-Identifier: MIT
// The seat's events, reported to the input layer, which turns them into the window's handlers:
//   wl_pointer.button left, right, middle  -> Form_MouseDown / Form_MouseUp, Button 1 2 4
//   wl_pointer.motion                      -> Form_MouseMove, Button = the buttons held
//   wl_pointer.leave during a drag         -> Form_MouseUp of the left button (the grab ended)
//   wl_touch.down / motion / up            -> the first touch point as the left button
//   wl_touch.cancel                        -> its up, then a press and release there (no spin)
//   wl_keyboard.modifiers (xkbcommon)      -> the Shift argument of all of them
//   wl_keyboard.leave                      -> no modifier held any more
// The layer coalesces motions. While a button is held the compositor's implicit grab keeps motions
// coming past the edges of the window, in surface coordinates. The main window's own events
// (configures, close, scale) are in WaylandWindow.cpp.
#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-cursor.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/wayland/WaylandBackend.h"
#include "xdg-shell-client-protocol.h"

namespace Wayland {

namespace {

constexpr int kCursorSize = 24;  // where XCURSOR_SIZE does not say

// release came with wl_seat version 3; before it the devices could only be destroyed.
static_assert(WL_KEYBOARD_RELEASE_SINCE_VERSION == WL_POINTER_RELEASE_SINCE_VERSION &&
              WL_TOUCH_RELEASE_SINCE_VERSION == WL_POINTER_RELEASE_SINCE_VERSION);

template <typename Device>
void Release(Device*& device, void (*release)(Device*), void (*destroy)(Device*)) {
  if (device == nullptr) return;
  if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(device)) >=
      WL_POINTER_RELEASE_SINCE_VERSION) {
    release(device);
  } else {
    destroy(device);
  }
  device = nullptr;
}

// The button of a wl_pointer button event (Linux input codes), or 0 for any other button: those
// are not mouse buttons to the window.
std::int16_t ButtonFromLinux(std::uint32_t code) {
  switch (code) {
    case BTN_LEFT:
      return Platform::kLeftButton;
    case BTN_RIGHT:
      return Platform::kRightButton;
    case BTN_MIDDLE:
      return Platform::kMiddleButton;
    default:
      return 0;
  }
}

// Shift, Ctrl and Alt held in the keyboard's state, as Platform::ShiftKeys bits.
std::int16_t ModifiersHeld(xkb_state* state) {
  auto active = [state](const char* name) {
    return xkb_state_mod_name_is_active(state, name, XKB_STATE_MODS_EFFECTIVE) > 0;
  };
  std::int16_t mask = 0;
  if (active(XKB_MOD_NAME_SHIFT)) mask |= Platform::kShiftKey;
  if (active(XKB_MOD_NAME_CTRL)) mask |= Platform::kCtrlKey;
  if (active(XKB_MOD_NAME_ALT)) mask |= Platform::kAltKey;
  return mask;
}

bool IsMainWindow(const Backend& b, const wl_surface* surface) {
  return b.input.Attached() && b.surface != nullptr && surface == b.surface;
}

bool OnMainWindow(const Backend& b) { return IsMainWindow(b, b.pointerSurface); }

// Client coordinates of surface-local ones (logical pixels): the buffer's pixels.
float ClientX(const Backend& b, double surfaceX) {
  return ClientFromSurface(surfaceX, Scale120(b));
}
float ClientY(const Backend& b, double surfaceY) {
  return ClientFromSurface(surfaceY, Scale120(b));
}

// The theme's arrow over the program's surfaces: without one the pointer keeps whatever shape it
// last had (a resize arrow from a border, say), or none.
void ShowArrow(Backend& b, wl_pointer* pointer, uint32_t serial) {
  int scale = 1;
  for (const Output& o : b.outputs) scale = std::max(scale, o.scale);
  if (b.cursorTheme == nullptr || b.cursorScale != scale) {
    if (b.cursorTheme != nullptr) wl_cursor_theme_destroy(b.cursorTheme);
    const char* size = std::getenv("XCURSOR_SIZE");
    const int points = size != nullptr && std::atoi(size) > 0 ? std::atoi(size) : kCursorSize;
    b.cursorTheme = wl_cursor_theme_load(std::getenv("XCURSOR_THEME"), points * scale, b.shm);
    b.cursorScale = scale;
  }
  if (b.cursorTheme == nullptr) return;
  wl_cursor* arrow = wl_cursor_theme_get_cursor(b.cursorTheme, "left_ptr");
  if (arrow == nullptr) arrow = wl_cursor_theme_get_cursor(b.cursorTheme, "default");
  if (arrow == nullptr || arrow->image_count == 0) return;
  wl_cursor_image* image = arrow->images[0];
  wl_buffer* buffer = wl_cursor_image_get_buffer(image);
  if (buffer == nullptr) return;
  if (b.cursorSurface == nullptr) b.cursorSurface = wl_compositor_create_surface(b.compositor);
  wl_surface_set_buffer_scale(b.cursorSurface, scale);
  wl_surface_attach(b.cursorSurface, buffer, 0, 0);
  wl_surface_damage_buffer(b.cursorSurface, 0, 0, static_cast<int32_t>(image->width),
                           static_cast<int32_t>(image->height));
  wl_surface_commit(b.cursorSurface);
  wl_pointer_set_cursor(pointer, serial, b.cursorSurface,
                        static_cast<int32_t>(image->hotspot_x) / scale,
                        static_cast<int32_t>(image->hotspot_y) / scale);
}

void OnPointerEnter(void*, wl_pointer* pointer, uint32_t serial, wl_surface* surface, wl_fixed_t x,
                    wl_fixed_t y) {
  Backend& b = TheBackend();
  b.input.OtherEvent();
  if (surface != nullptr && (surface == b.surface || surface == b.messageBox.surface))
    ShowArrow(b, pointer, serial);
  b.pointerSurface = surface;
  b.pointerX = wl_fixed_to_double(x);
  b.pointerY = wl_fixed_to_double(y);
}

void OnPointerLeave(void*, wl_pointer*, uint32_t, wl_surface* surface) {
  Backend& b = TheBackend();
  // During a drag the grab keeps the pointer here: leaving with the left button held means the
  // grab ended elsewhere (the window was hidden during the drag, say), and the layer ends the drag.
  if (IsMainWindow(b, surface)) b.input.PointerLeft();
  b.pointerSurface = nullptr;
}

void OnPointerMotion(void*, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) {
  Backend& b = TheBackend();
  b.pointerX = wl_fixed_to_double(x);
  b.pointerY = wl_fixed_to_double(y);
  if (OnMainWindow(b)) b.input.Moved(ClientX(b, b.pointerX), ClientY(b, b.pointerY));
}

bool OverOk(const MessageBoxInput& box, double x, double y) {
  return x >= box.buttonLeft && x < box.buttonRight && y >= box.buttonTop && y < box.buttonBottom;
}

// The left button on the box: a release on OK or on its title bar's close button dismisses it;
// a press elsewhere on its title bar moves it, as the compositor's own bar would.
void OnMessageBoxButton(Backend& b, uint32_t serial, bool pressed) {
  MessageBoxInput& box = b.messageBox;
  const bool onTitleBar = b.pointerY < box.titleBarHeight;
  const bool onClose = onTitleBar && b.pointerX >= box.closeLeft;
  if (!pressed) {
    if (onClose || OverOk(box, b.pointerX, b.pointerY)) box.dismissed = true;
  } else if (onTitleBar && !onClose && box.toplevel != nullptr && b.seat != nullptr) {
    xdg_toplevel_move(box.toplevel, b.seat, serial);
  }
}

void OnPointerButton(void*, wl_pointer*, uint32_t serial, uint32_t, uint32_t code, uint32_t state) {
  Backend& b = TheBackend();
  MessageBoxInput& box = b.messageBox;
  if (box.surface != nullptr) {
    if (b.pointerSurface == box.surface && code == BTN_LEFT)
      OnMessageBoxButton(b, serial, state == WL_POINTER_BUTTON_STATE_PRESSED);
    return;
  }
  if (!OnMainWindow(b)) return;
  const float x = ClientX(b, b.pointerX);
  const float y = ClientY(b, b.pointerY);
  if (state == WL_POINTER_BUTTON_STATE_PRESSED) {
    b.input.Pressed(ButtonFromLinux(code), x, y);
  } else {
    b.input.Released(ButtonFromLinux(code), x, y);
  }
}

void OnPointerAxis(void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {}
// The end of a group of events that belong together: nothing to do, the motion waits for the
// next event of another kind or the end of the pump.
void OnPointerFrame(void*, wl_pointer*) {}
void OnPointerAxisSource(void*, wl_pointer*, uint32_t) {}
void OnPointerAxisStop(void*, wl_pointer*, uint32_t, uint32_t) {}
void OnPointerAxisDiscrete(void*, wl_pointer*, uint32_t, int32_t) {}

const wl_pointer_listener kPointerListener = {
    OnPointerEnter,        OnPointerLeave, OnPointerMotion,     OnPointerButton,
    OnPointerAxis,         OnPointerFrame, OnPointerAxisSource, OnPointerAxisStop,
    OnPointerAxisDiscrete, nullptr};  // axis_value120: seat version 8, not bound

// The keyboard's state from the keymap the compositor sent last, compiled now if it has not been,
// with the modifiers it sent last; null without a keymap, or where it does not compile (the one
// before it, if any, then stays).
xkb_state* KeyState(Backend& b) {
  if (b.keymapFd < 0) return b.keyState;
  void* text = mmap(nullptr, b.keymapSize, PROT_READ, MAP_PRIVATE, b.keymapFd, 0);
  close(b.keymapFd);
  b.keymapFd = -1;
  if (text == MAP_FAILED) return b.keyState;
  xkb_keymap* keymap =
      xkb_keymap_new_from_string(b.xkb, static_cast<const char*>(text), XKB_KEYMAP_FORMAT_TEXT_V1,
                                 XKB_KEYMAP_COMPILE_NO_FLAGS);
  munmap(text, b.keymapSize);
  if (keymap == nullptr) return b.keyState;
  if (b.keyState != nullptr) xkb_state_unref(b.keyState);
  if (b.keymap != nullptr) xkb_keymap_unref(b.keymap);
  b.keymap = keymap;
  b.keyState = xkb_state_new(keymap);
  xkb_state_update_mask(b.keyState, b.modsDepressed, b.modsLatched, b.modsLocked, 0, 0,
                        b.modsGroup);
  return b.keyState;
}

// Kept, not compiled: most sessions never hold a modifier over the window, and compiling a keymap
// costs more than the rest of the keyboard's set-up together (a few hundred KiB of it stay).
void OnKeymap(void*, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
  Backend& b = TheBackend();
  if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 || b.xkb == nullptr) {
    close(fd);
    return;
  }
  if (b.keymapFd >= 0) close(b.keymapFd);
  b.keymapFd = fd;
  b.keymapSize = size;
}

// The modifiers held as the focus comes follow at once in a modifiers event.
void OnKeyboardEnter(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {
  TheBackend().input.OtherEvent();
}

void OnKeyboardLeave(void*, wl_keyboard*, uint32_t, wl_surface*) { TheBackend().input.FocusLost(); }

void OnKey(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t key, uint32_t state) {
  Backend& b = TheBackend();
  b.input.OtherEvent();
  if (b.messageBox.surface == nullptr || state != WL_KEYBOARD_KEY_STATE_PRESSED) return;
  xkb_state* keyState = KeyState(b);
  if (keyState == nullptr) return;
  // xkb numbers keys 8 above the Linux input codes that Wayland sends.
  const xkb_keysym_t sym = xkb_state_key_get_one_sym(keyState, key + 8);
  if (sym == XKB_KEY_Return || sym == XKB_KEY_KP_Enter || sym == XKB_KEY_space ||
      sym == XKB_KEY_Escape)
    b.messageBox.dismissed = true;
}

void OnModifiers(void*, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched,
                 uint32_t locked, uint32_t group) {
  Backend& b = TheBackend();
  if (b.keymapFd < 0 && b.keyState == nullptr) return;  // no keymap: nothing to read them by
  b.modsDepressed = depressed;
  b.modsLatched = latched;
  b.modsLocked = locked;
  b.modsGroup = group;
  // None held, latched or locked: none is active, whatever the keymap says.
  if ((depressed | latched | locked) == 0 && b.keyState == nullptr) {
    b.input.ModifiersChanged(0);
    return;
  }
  xkb_state* keyState = KeyState(b);
  if (keyState == nullptr) return;
  xkb_state_update_mask(keyState, depressed, latched, locked, 0, 0, group);
  b.input.ModifiersChanged(ModifiersHeld(keyState));
}

void OnRepeatInfo(void*, wl_keyboard*, int32_t, int32_t) {}

const wl_keyboard_listener kKeyboardListener = {OnKeymap, OnKeyboardEnter, OnKeyboardLeave,
                                                OnKey,    OnModifiers,     OnRepeatInfo};

// A touch on the main window: its first point is the left button. On the message box, a touch on
// OK dismisses it.
void OnTouchDown(void*, wl_touch*, uint32_t, uint32_t, wl_surface* surface, int32_t id,
                 wl_fixed_t x, wl_fixed_t y) {
  Backend& b = TheBackend();
  MessageBoxInput& box = b.messageBox;
  if (box.surface != nullptr) {
    if (surface == box.surface && OverOk(box, wl_fixed_to_double(x), wl_fixed_to_double(y)))
      box.dismissed = true;
    return;
  }
  if (IsMainWindow(b, surface))
    b.input.TouchDown(id, ClientX(b, wl_fixed_to_double(x)), ClientY(b, wl_fixed_to_double(y)));
}

void OnTouchUp(void*, wl_touch*, uint32_t, uint32_t, int32_t id) { TheBackend().input.TouchUp(id); }

void OnTouchMotion(void*, wl_touch*, uint32_t, int32_t id, wl_fixed_t x, wl_fixed_t y) {
  Backend& b = TheBackend();
  b.input.TouchMoved(id, ClientX(b, wl_fixed_to_double(x)), ClientY(b, wl_fixed_to_double(y)));
}

// The end of a group of touch events: the layer's coalescing needs no marker.
void OnTouchFrame(void*, wl_touch*) {}
// The compositor took the touch points for a gesture of its own.
void OnTouchCancel(void*, wl_touch*) { TheBackend().input.TouchCancelled(); }
void OnTouchShape(void*, wl_touch*, int32_t, wl_fixed_t, wl_fixed_t) {}
void OnTouchOrientation(void*, wl_touch*, int32_t, wl_fixed_t) {}

const wl_touch_listener kTouchListener = {OnTouchDown,       OnTouchUp,     OnTouchMotion,
                                          OnTouchFrame,      OnTouchCancel, OnTouchShape,
                                          OnTouchOrientation};

// Devices come and go with the seat's capabilities (some compositors announce one only at its
// first use), so each is bound whenever it appears.
void OnCapabilities(void*, wl_seat* seat, uint32_t capabilities) {
  Backend& b = TheBackend();
  const bool pointer = capabilities & WL_SEAT_CAPABILITY_POINTER;
  const bool keyboard = capabilities & WL_SEAT_CAPABILITY_KEYBOARD;
  const bool touch = capabilities & WL_SEAT_CAPABILITY_TOUCH;
  if (pointer && b.pointer == nullptr) {
    b.pointer = wl_seat_get_pointer(seat);
    wl_pointer_add_listener(b.pointer, &kPointerListener, nullptr);
  } else if (!pointer && b.pointer != nullptr) {
    if (OnMainWindow(b)) b.input.PointerLeft();
    Release(b.pointer, wl_pointer_release, wl_pointer_destroy);
    b.pointerSurface = nullptr;
  }
  if (keyboard && b.keyboard == nullptr) {
    b.keyboard = wl_seat_get_keyboard(seat);
    wl_keyboard_add_listener(b.keyboard, &kKeyboardListener, nullptr);
  } else if (!keyboard && b.keyboard != nullptr) {
    b.input.FocusLost();
    Release(b.keyboard, wl_keyboard_release, wl_keyboard_destroy);
  }
  if (touch && b.touch == nullptr) {
    b.touch = wl_seat_get_touch(seat);
    wl_touch_add_listener(b.touch, &kTouchListener, nullptr);
  } else if (!touch && b.touch != nullptr) {
    b.input.TouchLost();
    Release(b.touch, wl_touch_release, wl_touch_destroy);
  }
}

void OnSeatName(void*, wl_seat*, const char*) {}

const wl_seat_listener kSeatListener = {OnCapabilities, OnSeatName};

}  // namespace

void BindSeat(Backend& b) {
  if (b.xkb == nullptr) b.xkb = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  wl_seat_add_listener(b.seat, &kSeatListener, nullptr);
}

void ReleaseSeat(Backend& b) {
  if (b.cursorSurface != nullptr) wl_surface_destroy(b.cursorSurface);
  if (b.cursorTheme != nullptr) wl_cursor_theme_destroy(b.cursorTheme);
  b.cursorSurface = nullptr;
  b.cursorTheme = nullptr;
  Release(b.pointer, wl_pointer_release, wl_pointer_destroy);
  Release(b.keyboard, wl_keyboard_release, wl_keyboard_destroy);
  Release(b.touch, wl_touch_release, wl_touch_destroy);
  if (b.keymapFd >= 0) close(b.keymapFd);
  b.keymapFd = -1;
  if (b.keyState != nullptr) xkb_state_unref(b.keyState);
  if (b.keymap != nullptr) xkb_keymap_unref(b.keymap);
  if (b.xkb != nullptr) xkb_context_unref(b.xkb);
  b.keyState = nullptr;
  b.keymap = nullptr;
  b.xkb = nullptr;
}

}  // namespace Wayland
