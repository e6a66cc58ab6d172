// SPDX-License-Identifier: MIT
// The page's queued events turned into the window's handlers. Of a run of queued moves with the
// same buttons and modifiers only the latest is delivered: the loop pumps once per frame, and a
// frame shows the pointer where it is now.
#include "platform/web/WebBackend.h"

namespace Web {

namespace {

bool Supersedes(const PageEvent& later, const PageEvent& move) {
  return later.type == kMouseMove && later.button == move.button && later.shift == move.shift;
}

void Dispatch(Backend& b, const PageEvent& e) {
  const auto button = static_cast<std::int16_t>(e.button);
  const auto shift = static_cast<std::int16_t>(e.shift);
  switch (e.type) {
    case kMouseDown:
      b.events->Form_MouseDown(button, shift, e.x, e.y);
      break;
    case kMouseUp:
      b.events->Form_MouseUp(button, shift, e.x, e.y);
      break;
    case kMouseMove:
      b.events->Form_MouseMove(button, shift, e.x, e.y);
      break;
    case kResize:
      b.resizePending = b.paintPending = true;
      break;
    default:
      break;
  }
}

}  // namespace

void DispatchPageEvents(Backend& b) {
  std::vector<PageEvent> events;
  PageEvent e{};
  while (lumetra_page_next_event(&e) != 0) events.push_back(e);
  // A handler may unload the window: nothing more is delivered then.
  for (std::size_t i = 0; i < events.size() && b.created; ++i) {
    if (events[i].type == kMouseMove && i + 1 < events.size() &&
        Supersedes(events[i + 1], events[i]))
      continue;
    Dispatch(b, events[i]);
  }
  if (!b.created) return;
  // The size changed (or the window was shown): a resize, then a paint, as on the desktops.
  if (b.resizePending) {
    b.resizePending = false;
    b.events->Form_Resize();
  }
  if (b.paintPending && b.created) {
    b.paintPending = false;
    b.events->Form_Paint();
  }
}

}  // namespace Web
