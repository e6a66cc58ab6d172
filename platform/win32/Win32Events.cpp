// SPDX-License-Identifier: MIT
// Messages of the main window, turned into the window's handlers:
//   WM_PAINT                         -> Form_Paint (after validating the area)
//   WM_SIZE                          -> Form_Resize
//   WM_LBUTTONDOWN / UP, R..., M...  -> the input layer: Form_MouseDown / Form_MouseUp, Button
//                                       1 2 4, with capture
//   WM_MOUSEMOVE                     -> the input layer: Form_MouseMove, Button = the buttons held
//   WM_CAPTURECHANGED during a drag  -> the input layer: Form_MouseUp of the left button
//   WM_DPICHANGED                    -> the suggested rectangle (a WM_SIZE follows)
//   WM_CLOSE                         -> Form_Unload, then the window is destroyed
// Everything else, and everything before CreateMainWindow returns or after WM_DESTROY, goes to
// the default handling. Any message but a mouse move first delivers a move still waiting in the
// input layer, so that no move is merged across it.
#include <windowsx.h>

#include <cstdint>

#include "platform/win32/Win32Backend.h"

namespace Win32 {

namespace {

// The buttons held, as Platform::MouseButton bits (left 1, right 2, middle 4).
std::int16_t ButtonsHeld(WPARAM keyState) {
  std::int16_t buttons = 0;
  if (keyState & MK_LBUTTON) buttons |= Platform::kLeftButton;
  if (keyState & MK_RBUTTON) buttons |= Platform::kRightButton;
  if (keyState & MK_MBUTTON) buttons |= Platform::kMiddleButton;
  return buttons;
}

// Shift 1 and Ctrl 2 from the message, Alt 4 from the keyboard state (mouse messages carry no
// Alt flag).
std::int16_t ModifiersHeld(WPARAM keyState) {
  std::int16_t modifiers = 0;
  if (keyState & MK_SHIFT) modifiers |= Platform::kShiftKey;
  if (keyState & MK_CONTROL) modifiers |= Platform::kCtrlKey;
  if (GetKeyState(VK_MENU) < 0) modifiers |= Platform::kAltKey;
  return modifiers;
}

// Client coordinates, signed: during a capture they go negative left of and above the window.
float ClientX(LPARAM position) { return static_cast<float>(GET_X_LPARAM(position)); }
float ClientY(LPARAM position) { return static_cast<float>(GET_Y_LPARAM(position)); }

constexpr WPARAM kAnyButton = MK_LBUTTON | MK_RBUTTON | MK_MBUTTON;

void Paint(HWND window, Input::Seat& input) {
  // Validate first: the frame is drawn by the GL, outside the paint bracket, and the area must not
  // stay invalid or WM_PAINT would come back at once.
  PAINTSTRUCT paint;
  BeginPaint(window, &paint);
  EndPaint(window, &paint);
  input.Exposed();
}

void ButtonDown(HWND window, Input::Seat& input, std::int16_t button, WPARAM wParam,
                LPARAM lParam) {
  // While a button is held, moves and the release arrive even outside the window.
  if (GetCapture() != window) SetCapture(window);
  input.ModifiersChanged(ModifiersHeld(wParam));
  input.Pressed(button, ClientX(lParam), ClientY(lParam));
}

void ButtonUp(Input::Seat& input, std::int16_t button, WPARAM wParam, LPARAM lParam) {
  input.ModifiersChanged(ModifiersHeld(wParam));
  input.Released(button, ClientX(lParam), ClientY(lParam));
  // wParam tells the buttons still held after this release.
  if ((wParam & kAnyButton) == 0) ReleaseCapture();
}

void Moved(Input::Seat& input, WPARAM wParam, LPARAM lParam) {
  input.ModifiersChanged(ModifiersHeld(wParam));
  input.Moved(ClientX(lParam), ClientY(lParam), ButtonsHeld(wParam));
}

void FollowDpiChange(HWND window, const RECT& suggested) {
  SetWindowPos(window, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The messages that are facts of the input layer (MainWindowProc); any other still ends a run of
// mouse moves.
bool IsInputFact(UINT message) {
  switch (message) {
    case WM_PAINT:
    case WM_SIZE:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
    case WM_MOUSEMOVE:
    case WM_CLOSE:
      return true;
    default:
      return false;
  }
}

void Close(HWND window, Input::Seat& input) {
  if (input.Unloading()) DestroyWindow(window);
}

}  // namespace

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Backend& b = TheBackend();
  if (message == WM_NCDESTROY) {
    b.window = nullptr;
    b.dispatching = false;
  }
  if (!b.dispatching || !b.input.Attached()) {
    return DefWindowProcW(window, message, wParam, lParam);
  }
  if (!IsInputFact(message)) b.input.OtherEvent();
  switch (message) {
    case WM_PAINT:
      Paint(window, b.input);
      return 0;
    case WM_SIZE:
      // lParam has the new size; the form asks for it through ClientWidth and ClientHeight, which
      // read 0 x 0 while the window is minimised.
      b.input.Resized();
      return 0;
    case WM_LBUTTONDOWN:
      ButtonDown(window, b.input, Platform::kLeftButton, wParam, lParam);
      return 0;
    case WM_RBUTTONDOWN:
      ButtonDown(window, b.input, Platform::kRightButton, wParam, lParam);
      return 0;
    case WM_MBUTTONDOWN:
      ButtonDown(window, b.input, Platform::kMiddleButton, wParam, lParam);
      return 0;
    case WM_LBUTTONUP:
      ButtonUp(b.input, Platform::kLeftButton, wParam, lParam);
      return 0;
    case WM_RBUTTONUP:
      ButtonUp(b.input, Platform::kRightButton, wParam, lParam);
      return 0;
    case WM_MBUTTONUP:
      ButtonUp(b.input, Platform::kMiddleButton, wParam, lParam);
      return 0;
    case WM_MOUSEMOVE:
      Moved(b.input, wParam, lParam);
      return 0;
    case WM_DPICHANGED:
      // Moved to a monitor of another dpi: take the rectangle Windows suggests, which keeps the
      // window's size in inches; the WM_SIZE that follows sets the view up for it.
      FollowDpiChange(window, *reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_CAPTURECHANGED:
      // Another window (a menu, a dialog, a task switch) took the mouse away in the middle of a
      // drag: the release will go there, so the drag ends here.
      if (reinterpret_cast<HWND>(lParam) != window) b.input.PointerLeft();
      return 0;
    case WM_CLOSE:
      Close(window, b.input);
      return 0;
    case WM_DESTROY:
      // The form has unloaded; nothing more reaches it from this window.
      b.dispatching = false;
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace Win32
