// SPDX-License-Identifier: MIT
#include "platform/input/Input.h"

namespace Input {

namespace {

// Takes exactly one button: a combined value such as 3 (left and right) or 0 matches none of the
// three and is refused.
bool IsMouseButton(std::int16_t button) {
  return button == Platform::kLeftButton || button == Platform::kRightButton ||
         button == Platform::kMiddleButton;
}

}  // namespace

void Seat::Attach(Platform::WindowEvents* window) {
  window_ = window;
  held_ = 0;
  moveWaiting_ = false;
  touching_ = false;
}

void Seat::Moved(float x, float y) { Wait(x, y, held_); }

void Seat::Moved(float x, float y, std::int16_t buttonsHeld) {
  // During a touch the left bit in held_ comes from the finger, so a mouse motion reporting no
  // left button must not end that drag.
  if ((held_ & Platform::kLeftButton) && !(buttonsHeld & Platform::kLeftButton) && !touching_) {
    Flush();
    Up(Platform::kLeftButton, x, y);
  }
  Wait(x, y, buttonsHeld);
}

void Seat::Pressed(std::int16_t button, float x, float y) {
  // Flush sends x_ and y_ with the waiting move, so it has to run before they take the press
  // position.
  Flush();
  x_ = x;
  y_ = y;
  if (!IsMouseButton(button)) return;
  held_ |= button;
  if (window_ != nullptr) window_->Form_MouseDown(button, shift_, x, y);
}

void Seat::Released(std::int16_t button, float x, float y) {
  Flush();
  x_ = x;
  y_ = y;
  // A release without its press here (pressed before the pointer came in) is still a release.
  if (IsMouseButton(button)) Up(button, x, y);
}

void Seat::ModifiersChanged(std::int16_t shift) {
  // A repeated report of the same modifiers leaves the waiting move mergeable. On a real change
  // the move goes out before shift_ is replaced, so it carries the modifiers it was made under.
  if (shift == shift_) return;
  Flush();
  shift_ = shift;
}

void Seat::PointerLeft() {
  Flush();
  if ((held_ & Platform::kLeftButton) && !touching_) Up(Platform::kLeftButton, x_, y_);
  // Right and middle buttons are forgotten here without a Form_MouseUp; a touch keeps its left
  // bit, since the finger is still down.
  held_ = touching_ ? Platform::kLeftButton : 0;
}

void Seat::FocusLost() {
  Flush();
  shift_ = 0;
}

void Seat::OtherEvent() { Flush(); }

void Seat::TouchDown(std::int32_t id, float x, float y) {
  if (touching_ || (held_ & Platform::kLeftButton)) return;
  Flush();
  touching_ = true;
  touchId_ = id;
  x_ = x;
  y_ = y;
  held_ |= Platform::kLeftButton;
  if (window_ != nullptr) window_->Form_MouseDown(Platform::kLeftButton, shift_, x, y);
}

void Seat::TouchMoved(std::int32_t id, float x, float y) {
  if (touching_ && id == touchId_) Wait(x, y, held_);
}

void Seat::TouchUp(std::int32_t id) {
  if (touching_ && id == touchId_) TouchLost();
}

void Seat::TouchCancelled() {
  if (!touching_) return;
  // This clears the left bit and sends the first release; the press and release below bypass
  // held_, which therefore stays clear.
  TouchLost();
  if (window_ == nullptr) return;
  window_->Form_MouseDown(Platform::kLeftButton, shift_, x_, y_);
  window_->Form_MouseUp(Platform::kLeftButton, shift_, x_, y_);
}

void Seat::TouchCancelled(std::int32_t id) {
  if (touching_ && id == touchId_) TouchCancelled();
}

void Seat::TouchLost() {
  if (!touching_) return;
  Flush();
  touching_ = false;
  Up(Platform::kLeftButton, x_, y_);
}

void Seat::Rescaled(float ratio) {
  Flush();
  const float oldX = x_;
  const float oldY = y_;
  x_ *= ratio;
  y_ *= ratio;
  // With ratio 1.5, a drag at (100, 40) gets its release there and its press at (150, 60). held_
  // keeps the left bit throughout, as the button never really went up.
  if (!(held_ & Platform::kLeftButton) || window_ == nullptr) return;
  window_->Form_MouseUp(Platform::kLeftButton, shift_, oldX, oldY);
  window_->Form_MouseDown(Platform::kLeftButton, shift_, x_, y_);
}

void Seat::Flush() {
  if (!moveWaiting_) return;
  // Cleared before the handler runs: whatever it causes (a paint, a swap that reads events) may
  // bring the next move.
  moveWaiting_ = false;
  if (window_ != nullptr) window_->Form_MouseMove(waitingButtons_, shift_, x_, y_);
}

void Seat::Wait(float x, float y, std::int16_t buttons) {
  // Two moves with the same buttons collapse into the later position. If the buttons differ, the
  // earlier move is delivered first, while x_, y_ and waitingButtons_ still describe it.
  if (moveWaiting_ && buttons != waitingButtons_) Flush();
  x_ = x;
  y_ = y;
  waitingButtons_ = buttons;
  moveWaiting_ = true;
}

void Seat::Up(std::int16_t button, float x, float y) {
  // Cleared before the handler runs, so an event raised from inside it already finds the button
  // up.
  held_ = static_cast<std::int16_t>(held_ & ~button);
  if (window_ != nullptr) window_->Form_MouseUp(button, shift_, x, y);
}

// The window's other facts, after the move that came before them.
void Seat::Exposed() {
  Flush();
  if (window_ != nullptr) window_->Form_Paint();
}

void Seat::Resized() {
  Flush();
  if (window_ != nullptr) window_->Form_Resize();
}

bool Seat::Unloading() {
  Flush();
  if (window_ == nullptr) return false;
  // Stays 0 unless the handler writes to it; any other value refuses the close.
  std::int16_t cancel = 0;
  window_->Form_Unload(cancel);
  return cancel == 0;
}

void Seat::Drained() { Flush(); }

void Seat::ContextRestored() {
  Flush();
  if (window_ != nullptr) window_->Form_GLContextRestored();
}

}  // namespace Input
