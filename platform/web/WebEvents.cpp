// SPDX-License-Identifier: MIT
// The page's queued facts fed to the input layer in the order they happened (it coalesces the
// moves: the loop pumps once per frame, and a frame shows the pointer where it is now), then the
// resize and the paint that are due.
#include "platform/web/WebBackend.h"

namespace Web {

namespace {

void Feed(Backend& b, const PageEvent& e) {
  Input::Seat& input = b.input;
  const auto code = static_cast<std::int16_t>(e.code);
  switch (e.type) {
    case kPressed:
      input.Pressed(code, e.x, e.y);
      break;
    case kReleased:
      input.Released(code, e.x, e.y);
      break;
    case kMoved:
      input.Moved(e.x, e.y, static_cast<std::int16_t>(e.held));
      break;
    case kModifiers:
      input.ModifiersChanged(code);
      break;
    case kTouchDown:
      input.TouchDown(e.code, e.x, e.y);
      break;
    case kTouchMoved:
      input.TouchMoved(e.code, e.x, e.y);
      break;
    case kTouchUp:
      input.TouchUp(e.code);
      break;
    case kTouchCancelled:
      input.TouchCancelled(e.code);
      break;
    case kPointerLeft:
      input.PointerLeft();
      break;
    case kFocusLost:
      input.FocusLost();
      break;
    case kResize:
      b.resizePending = b.paintPending = true;
      break;
    case kContextRestored:
      if (RestoreContext()) input.ContextRestored();
      break;
    default:
      break;
  }
}

}  // namespace

void DispatchPageEvents(Backend& b) {
  PageEvent e{};
  // A handler may unload the window: nothing more is delivered then.
  while (b.created && lumetra_page_next_event(&e) != 0) Feed(b, e);
  if (!b.created) return;
  b.input.Drained();
  // The size changed (or the window was shown): a resize, then a paint, as on the desktops.
  if (b.resizePending) {
    b.resizePending = false;
    b.input.Resized();
  }
  if (b.paintPending && b.created) {
    b.paintPending = false;
    b.input.Exposed();
  }
}

}  // namespace Web
