// SPDX-License-Identifier: MIT
// X events of the main window, each a fact of the input layer, which calls the window's handlers:
//   Expose (last of a burst)          -> Form_Paint
//   MapNotify, first or on restore     -> Form_Resize (the Expose that follows paints)
//   UnmapNotify, WM_STATE IconicState  -> Form_Resize with a 0 x 0 client (minimised)
//   ConfigureNotify with a new size    -> Form_Resize
//   ButtonPress / ButtonRelease 1 3 2  -> the input layer: Form_MouseDown / Form_MouseUp,
//                                         Button 1 2 4
//   MotionNotify                       -> the input layer: Form_MouseMove, Button = the buttons
//                                         held (only the latest of a queued run)
//   the state of either                -> the input layer: the modifiers held
//   WM_DELETE_WINDOW                   -> UnloadMainWindow (Form_Unload, then the window goes)
// Everything else, and anything for a window that is no longer the main window, is dropped.
#include "platform/x11/X11Backend.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <cstdint>

namespace X11 {

namespace {

// The button of a press or release: X button 1 is the left, 3 the right, 2 the middle. Other X
// buttons (the wheel's 4 to 7 and beyond) give 0: they are not mouse buttons to the window.
std::int16_t ButtonFromX(unsigned int xButton) {
  switch (xButton) {
    case Button1:
      return Platform::kLeftButton;
    case Button3:
      return Platform::kRightButton;
    case Button2:
      return Platform::kMiddleButton;
    default:
      return 0;
  }
}

// The buttons held in an event's state, as Platform::MouseButton bits.
std::int16_t ButtonsHeld(unsigned int state) {
  std::int16_t held = 0;
  if (state & Button1Mask) held |= Platform::kLeftButton;
  if (state & Button3Mask) held |= Platform::kRightButton;
  if (state & Button2Mask) held |= Platform::kMiddleButton;
  return held;
}

// Shift, Ctrl and Alt (Mod1) held in an event's state, as Platform::ShiftKeys bits.
std::int16_t ModifiersHeld(unsigned int state) {
  std::int16_t shift = 0;
  if (state & ShiftMask) shift |= Platform::kShiftKey;
  if (state & ControlMask) shift |= Platform::kCtrlKey;
  if (state & Mod1Mask) shift |= Platform::kAltKey;
  return shift;
}

// WM_STATE's first element, or WithdrawnState when the property is missing or malformed.
long ReadWmState(const Backend& b) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  long state = WithdrawnState;
  if (XGetWindowProperty(b.display, b.drawable.window, b.atoms.wmState, 0, 2, False,
                         b.atoms.wmState, &type, &format, &count, &remaining, &data) == Success &&
      data != nullptr) {
    if (type == b.atoms.wmState && format == 32 && count >= 1)
      state = reinterpret_cast<const long*>(data)[0];
  }
  if (data != nullptr) XFree(data);
  return state;
}

// Runs `change` and raises a resize when it turned the window from minimised to not or back.
template <typename Change>
void ResizeIfMinimisedChanges(Backend& b, Change change) {
  const bool before = IsMinimised(b);
  change();
  if (IsMinimised(b) != before) b.input.Resized();
}

void OnMap(Backend& b) {
  const bool firstShow = !b.shown;
  if (firstShow) {
    // Only the first time: a window mapped again (restored, or its desktop shown again) must not
    // take the focus from whatever the window manager gave it to.
    TakeFocus(b);
    b.shown = b.mapped = true;
    b.input.Resized();
    return;
  }
  ResizeIfMinimisedChanges(b, [&b] { b.mapped = true; });
}

void OnConfigure(Backend& b, const XConfigureEvent& event) {
  if (event.width == b.width && event.height == b.height) return;
  b.width = event.width;
  b.height = event.height;
  // A minimised window reads 0 x 0 whatever its size; the restore reports the new one.
  if (b.shown && !IsMinimised(b)) b.input.Resized();
}

void OnClientMessage(const Backend& b, const XClientMessageEvent& event) {
  if (event.message_type == b.atoms.wmProtocols && event.format == 32 &&
      static_cast<Atom>(event.data.l[0]) == b.atoms.wmDeleteWindow)
    UnloadMainWindow();
}

// Client coordinates, signed: during a drag they go negative left of and above the window.
float ClientX(int x) { return static_cast<float>(x); }
float ClientY(int y) { return static_cast<float>(y); }

}  // namespace

void DispatchEvent(Backend& b, const XEvent& event) {
  // Whatever is not one of the input layer's facts below still ends a run of motions, an event of
  // another window's (the message box's) included.
  const bool fact = event.type == MotionNotify || event.type == ButtonPress ||
                    event.type == ButtonRelease ||
                    (event.type == Expose && event.xexpose.count == 0);
  if (!fact) b.input.OtherEvent();
  if (!b.input.Attached() || b.drawable.window == 0 || event.xany.window != b.drawable.window)
    return;
  switch (event.type) {
    case Expose:
      // One paint answers the whole burst of rectangles.
      if (event.xexpose.count == 0) b.input.Exposed();
      break;
    case MapNotify:
      OnMap(b);
      break;
    case UnmapNotify:
      ResizeIfMinimisedChanges(b, [&b] { b.mapped = false; });
      break;
    case PropertyNotify:
      if (event.xproperty.atom == b.atoms.wmState)
        ResizeIfMinimisedChanges(b, [&b] { b.wmIconic = ReadWmState(b) == IconicState; });
      break;
    case ConfigureNotify:
      OnConfigure(b, event.xconfigure);
      break;
    case ButtonPress:
    case ButtonRelease: {
      const XButtonEvent& button = event.xbutton;
      b.input.ModifiersChanged(ModifiersHeld(button.state));
      if (event.type == ButtonPress) {
        b.input.Pressed(ButtonFromX(button.button), ClientX(button.x), ClientY(button.y));
      } else {
        b.input.Released(ButtonFromX(button.button), ClientX(button.x), ClientY(button.y));
      }
      break;
    }
    case MotionNotify: {
      // While a button is held the implicit grab keeps motions coming past the edges of the window.
      // The window stopped being viewable during a drag (minimised from the keyboard, say): the
      // grab ended with it and the release went elsewhere; the state of the next motion says so.
      const XMotionEvent& motion = event.xmotion;
      b.input.ModifiersChanged(ModifiersHeld(motion.state));
      b.input.Moved(ClientX(motion.x), ClientY(motion.y), ButtonsHeld(motion.state));
      break;
    }
    case ClientMessage:
      OnClientMessage(b, event.xclient);
      break;
    default:
      break;
  }
}

}  // namespace X11
