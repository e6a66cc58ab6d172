// SPDX-License-Identifier: MIT
// The input layer every backend feeds: the backend translates its system's events into the facts
// below, in the order they happened, and the layer turns them into the window's handlers
// (Form_MouseDown, Form_MouseUp, Form_MouseMove, Form_Paint, Form_Resize, Form_Unload,
// Form_GLContextRestored of Platform.h). It holds, once for every backend:
// - the buttons held and the modifiers held (Shift, Ctrl, Alt as Platform::ShiftKeys bits);
// - the end of a drag whose release will never come (the pointer's events went elsewhere);
// - the first touch point as the left button, further fingers ignored while it is down;
// - motion coalescing: a move waits, and is replaced only by the move directly after it (with the
//   same buttons held); any other fact delivers it first, and so does the end of a pump
//   (Drained). A backend whose system reports motions faster than the window draws therefore
//   never builds a backlog, and the window never sees a press, release, change of modifiers,
//   paint, resize or close out of order.
// Coordinates are client pixels, origin top-left, y down; while a button is held they may lie
// past the edges of the client area (the backend keeps the pointer's events coming there).
// Nothing here waits, allocates or needs a display.
#pragma once

#include <cstdint>

#include "platform/Platform.h"

namespace Input {

class Seat {
 public:
  // The window the facts go to, or null to drop every fact (no window). Forgets the buttons held,
  // a touch and a waiting move; the modifiers stay, as the keyboard reported them.
  void Attach(Platform::WindowEvents* window);
  // Whether a window is attached.
  bool Attached() const { return window_ != nullptr; }

  // The pointer moved to (x, y). Waits until the next fact or the end of the pump.
  void Moved(float x, float y);
  // The same, where the system says which buttons are held (Platform::MouseButton bits) with every
  // motion: a left button pressed here that the system no longer holds was released elsewhere, and
  // the drag ends here (Form_MouseUp at this position) before the move.
  void Moved(float x, float y, std::int16_t buttonsHeld);
  // A button (Platform::MouseButton) went down or up at (x, y). Other buttons are not facts.
  void Pressed(std::int16_t button, float x, float y);
  void Released(std::int16_t button, float x, float y);
  // The modifiers held now, as Platform::ShiftKeys bits; a change ends a run of moves.
  void ModifiersChanged(std::int16_t shift);
  // The pointer's events stop coming to the window (it left, or another window took the grab or
  // capture): a left button still held is released here, at the last position.
  void PointerLeft();
  // The keyboard focus left: the keys held are not seen to go up, so none counts as held.
  void FocusLost();
  // Any other event of the window's system (the pointer came in, the focus came, a key, a
  // configure, an event of another window): no handler call, but no move is merged across it.
  void OtherEvent();
  // A touch point went down, moved, or went up. The first point while no left button is held acts
  // as the left button; the others are ignored until it is up.
  void TouchDown(std::int32_t id, float x, float y);
  void TouchMoved(std::int32_t id, float x, float y);
  void TouchUp(std::int32_t id);
  // Every touch point was taken away: the compositor claimed the gesture for one of its own. The
  // drag was not meant for the window, so it ends without a spin: the first point's up, then a
  // press and a release where it was, which stop any spin where it is (the window's handlers know
  // no other way to say it).
  void TouchCancelled();
  // One touch point was taken away (a browser claimed it for a gesture of its own): as
  // TouchCancelled() when it is the first point, nothing for the others.
  void TouchCancelled(std::int32_t id);
  // The touch screen went away: as the first point's up, which leaves a spin going on.
  void TouchLost();
  // The client's pixels changed scale by `ratio` (new over old: the window moved to an output of
  // another scale, or the output's changed), and the system goes on reporting positions in the
  // new ones. A drag goes on from the same point: the window gets a release at the old position
  // and a press at the new one, so that no step of the drag mixes two scales. Reported before the
  // client size changes: a waiting move reaches the window first, in the pixels it came in.
  void Rescaled(float ratio);

  // The window's picture must be drawn again (Form_Paint).
  void Exposed();
  // The window's client size, or whether it is minimised, changed (Form_Resize).
  void Resized();
  // The window is asked to close, by its user or by the program (Form_Unload): true when the
  // window lets it, false when it cancelled, or when no window is attached.
  bool Unloading();
  // The window's GL context lost everything it held and is current again, empty
  // (Form_GLContextRestored).
  void ContextRestored();
  // The system has no more events for now (the end of a pump): a waiting move is delivered.
  void Drained();

 private:
  void Flush();
  void Wait(float x, float y, std::int16_t buttons);
  void Up(std::int16_t button, float x, float y);

  Platform::WindowEvents* window_ = nullptr;
  std::int16_t held_ = 0;   // buttons pressed here (or by the first touch) and not yet released
  std::int16_t shift_ = 0;  // modifiers held
  float x_ = 0.0f;          // the last position of the pointer or the first touch point
  float y_ = 0.0f;
  bool moveWaiting_ = false;
  std::int16_t waitingButtons_ = 0;  // the Button argument of the waiting move
  bool touching_ = false;            // the first touch point is down and holds the left button
  std::int32_t touchId_ = 0;
};

}  // namespace Input
