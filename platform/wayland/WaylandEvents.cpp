// SPDX-License-Identifier: MIT
// The seat's events, turned into the window's handlers:
//   wl_pointer.button left, right, middle  -> Form_MouseDown / Form_MouseUp, Button 1 2 4
//   wl_pointer.motion                      -> Form_MouseMove, Button = the buttons held
//   wl_keyboard.modifiers (xkbcommon)      -> the Shift argument of all three
// Motions are coalesced: a motion waits until the next event of any other kind, or the end of the
// pump, and only the latest of a run is delivered. While a button is held the compositor's
// implicit grab keeps motions coming past the edges of the window, in surface coordinates. The
// main window's own events (configures, close, scale) are in WaylandWindow.cpp.
#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-cursor.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/wayland/WaylandBackend.h"

namespace Wayland {

namespace {

constexpr int kCursorSize = 24;  // where XCURSOR_SIZE does not say

// release came with wl_seat version 3; before it the objects could only be destroyed.
void ReleasePointer(wl_pointer* pointer) {
  if (wl_pointer_get_version(pointer) >= WL_POINTER_RELEASE_SINCE_VERSION) {
    wl_pointer_release(pointer);
  } else {
    wl_pointer_destroy(pointer);
  }
}

void ReleaseKeyboard(wl_keyboard* keyboard) {
  if (wl_keyboard_get_version(keyboard) >= WL_KEYBOARD_RELEASE_SINCE_VERSION) {
    wl_keyboard_release(keyboard);
  } else {
    wl_keyboard_destroy(keyboard);
  }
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

// The Shift argument of the mouse handlers from the modifiers held.
std::int16_t ShiftFromModifiers(bool shift, bool ctrl, bool alt) {
  std::int16_t mask = 0;
  if (shift) mask |= Platform::kShiftKey;
  if (ctrl) mask |= Platform::kCtrlKey;
  if (alt) mask |= Platform::kAltKey;
  return mask;
}

bool OnMainWindow(const Backend& b) {
  return b.events != nullptr && b.surface != nullptr && b.pointerSurface == b.surface;
}

float ClientX(const Backend& b) { return ClientFromSurface(b.pointerX, Scale120(b)); }
float ClientY(const Backend& b) { return ClientFromSurface(b.pointerY, Scale120(b)); }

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
  DeliverPendingMotion(b);
  if (surface != nullptr && (surface == b.surface || surface == b.messageBox.surface))
    ShowArrow(b, pointer, serial);
  b.pointerSurface = surface;
  b.pointerX = wl_fixed_to_double(x);
  b.pointerY = wl_fixed_to_double(y);
}

void OnPointerLeave(void*, wl_pointer*, uint32_t, wl_surface* surface) {
  Backend& b = TheBackend();
  DeliverPendingMotion(b);
  // Leaving with the left button held means the grab ended elsewhere (the window was hidden
  // during the drag, say) and its release will not come here: the drag ends now, as that release
  // would have ended it.
  if (OnMainWindow(b) && surface == b.surface && (b.buttonsHeld & Platform::kLeftButton)) {
    b.buttonsHeld &= ~Platform::kLeftButton;
    b.events->Form_MouseUp(Platform::kLeftButton, b.shift, ClientX(b), ClientY(b));
  }
  b.buttonsHeld = 0;
  b.pointerSurface = nullptr;
}

void OnPointerMotion(void*, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) {
  Backend& b = TheBackend();
  b.pointerX = wl_fixed_to_double(x);
  b.pointerY = wl_fixed_to_double(y);
  b.motionPending = OnMainWindow(b);
}

bool OverOk(const MessageBoxInput& box, double x, double y) {
  return x >= box.buttonLeft && x < box.buttonRight && y >= box.buttonTop && y < box.buttonBottom;
}

void OnPointerButton(void*, wl_pointer*, uint32_t, uint32_t, uint32_t code, uint32_t state) {
  Backend& b = TheBackend();
  DeliverPendingMotion(b);
  MessageBoxInput& box = b.messageBox;
  if (box.surface != nullptr) {
    if (b.pointerSurface == box.surface && code == BTN_LEFT &&
        state == WL_POINTER_BUTTON_STATE_RELEASED && OverOk(box, b.pointerX, b.pointerY))
      box.dismissed = true;
    return;
  }
  const std::int16_t button = ButtonFromLinux(code);
  if (button == 0 || !OnMainWindow(b)) return;
  if (state == WL_POINTER_BUTTON_STATE_PRESSED) {
    b.buttonsHeld |= button;
    b.events->Form_MouseDown(button, b.shift, ClientX(b), ClientY(b));
  } else {
    // A release without its press here (pressed before the pointer came in) is still a release.
    b.buttonsHeld &= ~button;
    b.events->Form_MouseUp(button, b.shift, ClientX(b), ClientY(b));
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

void OnKeymap(void*, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
  Backend& b = TheBackend();
  if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 || b.xkb == nullptr) {
    close(fd);
    return;
  }
  void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  close(fd);
  if (text == MAP_FAILED) return;
  xkb_keymap* keymap =
      xkb_keymap_new_from_string(b.xkb, static_cast<const char*>(text), XKB_KEYMAP_FORMAT_TEXT_V1,
                                 XKB_KEYMAP_COMPILE_NO_FLAGS);
  munmap(text, size);
  if (keymap == nullptr) return;
  if (b.keyState != nullptr) xkb_state_unref(b.keyState);
  if (b.keymap != nullptr) xkb_keymap_unref(b.keymap);
  b.keymap = keymap;
  b.keyState = xkb_state_new(keymap);
}

void OnKeyboardEnter(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {
  DeliverPendingMotion(TheBackend());
}

void OnKeyboardLeave(void*, wl_keyboard*, uint32_t, wl_surface*) {
  Backend& b = TheBackend();
  DeliverPendingMotion(b);
  // Keys held as the focus leaves are not seen to go up.
  b.shift = 0;
}

void OnKey(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t key, uint32_t state) {
  Backend& b = TheBackend();
  DeliverPendingMotion(b);
  if (b.messageBox.surface == nullptr || b.keyState == nullptr ||
      state != WL_KEYBOARD_KEY_STATE_PRESSED)
    return;
  // xkb numbers keys 8 above the Linux input codes that Wayland sends.
  const xkb_keysym_t sym = xkb_state_key_get_one_sym(b.keyState, key + 8);
  if (sym == XKB_KEY_Return || sym == XKB_KEY_KP_Enter || sym == XKB_KEY_space ||
      sym == XKB_KEY_Escape)
    b.messageBox.dismissed = true;
}

void OnModifiers(void*, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched,
                 uint32_t locked, uint32_t group) {
  Backend& b = TheBackend();
  DeliverPendingMotion(b);
  if (b.keyState == nullptr) return;
  xkb_state_update_mask(b.keyState, depressed, latched, locked, 0, 0, group);
  auto active = [&b](const char* name) {
    return xkb_state_mod_name_is_active(b.keyState, name, XKB_STATE_MODS_EFFECTIVE) > 0;
  };
  b.shift = ShiftFromModifiers(active(XKB_MOD_NAME_SHIFT), active(XKB_MOD_NAME_CTRL),
                               active(XKB_MOD_NAME_ALT));
}

void OnRepeatInfo(void*, wl_keyboard*, int32_t, int32_t) {}

const wl_keyboard_listener kKeyboardListener = {OnKeymap, OnKeyboardEnter, OnKeyboardLeave,
                                                OnKey,    OnModifiers,     OnRepeatInfo};

void OnCapabilities(void*, wl_seat* seat, uint32_t capabilities) {
  Backend& b = TheBackend();
  const bool pointer = capabilities & WL_SEAT_CAPABILITY_POINTER;
  const bool keyboard = capabilities & WL_SEAT_CAPABILITY_KEYBOARD;
  if (pointer && b.pointer == nullptr) {
    b.pointer = wl_seat_get_pointer(seat);
    wl_pointer_add_listener(b.pointer, &kPointerListener, nullptr);
  } else if (!pointer && b.pointer != nullptr) {
    DeliverPendingMotion(b);
    ReleasePointer(b.pointer);
    b.pointer = nullptr;
    b.pointerSurface = nullptr;
    b.buttonsHeld = 0;
  }
  if (keyboard && b.keyboard == nullptr) {
    b.keyboard = wl_seat_get_keyboard(seat);
    wl_keyboard_add_listener(b.keyboard, &kKeyboardListener, nullptr);
  } else if (!keyboard && b.keyboard != nullptr) {
    ReleaseKeyboard(b.keyboard);
    b.keyboard = nullptr;
    b.shift = 0;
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
  if (b.pointer != nullptr) ReleasePointer(b.pointer);
  if (b.keyboard != nullptr) ReleaseKeyboard(b.keyboard);
  b.pointer = nullptr;
  b.keyboard = nullptr;
  if (b.keyState != nullptr) xkb_state_unref(b.keyState);
  if (b.keymap != nullptr) xkb_keymap_unref(b.keymap);
  if (b.xkb != nullptr) xkb_context_unref(b.xkb);
  b.keyState = nullptr;
  b.keymap = nullptr;
  b.xkb = nullptr;
}

void DeliverPendingMotion(Backend& b) {
  if (!b.motionPending) return;
  b.motionPending = false;
  if (!OnMainWindow(b)) return;
  b.events->Form_MouseMove(b.buttonsHeld, b.shift, ClientX(b), ClientY(b));
}

}  // namespace Wayland
