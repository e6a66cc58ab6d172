// SPDX-License-Identifier: MIT
// Fuzz target: the real main window on the offscreen backend, driven by an arbitrary sequence of
// mouse events, client resizes and main loop iterations (format in WindowEventScript.h). After the
// load and after every event the window's state must hold what no input may break; a violation
// prints the event, the field, the expected and the actual value, and aborts.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/WindowEventScript.h"
#include "platform/offscreen/Offscreen.h"
#include "window/frmMain.h"

namespace {

// Allowed distance of the rotation's length from 1; a length of 1.00002 already fails.
constexpr double kUnitTolerance = 1e-5;
constexpr double kLargestViewSize = 32767;

// Names the moment a check belongs to, for the failure message. The event is borrowed from the
// decoded script, which must outlive the step.
struct Step {
  std::size_t index;
  const WindowEvent* event;  // null for the load
};

std::string Where(const Step& step) {
  if (step.event == nullptr) return "after the load";
  return "after event " + std::to_string(step.index) + ", " + DescribeWindowEvent(*step.event);
}

// Ends the process through abort, so callers need no path for a failed check and the state is left
// as it was when the check failed.
[[noreturn]] void Fail(const Step& step, const std::string& what) {
  std::fprintf(stderr, "window invariant broken %s:\n  %s\n", Where(step).c_str(), what.c_str());
  std::abort();
}

std::string Quat(const Module1::Vec4& q) {
  char text[96];
  std::snprintf(text, sizeof text, "(%.9g, %.9g, %.9g, %.9g)", q[0], q[1], q[2], q[3]);
  return text;
}

// Nearest integer, ties to the even neighbour, worked out apart from the code under test.
double NearestEven(double value) {
  const double below = std::floor(value);
  const double fraction = value - below;
  if (fraction > 0.5) return below + 1;
  if (fraction < 0.5) return below;
  // Only exact halves get here: 2.5 gives 2, 3.5 gives 4, and -2.5, whose floor is -3, gives -2.
  return std::fmod(below, 2.0) == 0.0 ? below : below + 1;
}

// A client size as the window keeps it: rounded, stopping at the 16-bit maximum.
std::int16_t ExpectedViewSize(float client, bool zeroBecomesOne) {
  // Limited while still a double, because converting an out-of-range double to a 16-bit integer is
  // undefined. 40000 becomes 32767. There is no lower limit: the script's sizes are not negative.
  double pixels = std::fmin(NearestEven(client), kLargestViewSize);
  // Applied after rounding, so 0.5, a tie that goes to 0, also becomes 1.
  if (zeroBecomesOne && pixels == 0) pixels = 1;
  return static_cast<std::int16_t>(pixels);
}

// A drag coordinate: rounded when it fits 16 bits, otherwise the previous value.
std::int16_t ExpectedDragCoordinate(float value, std::int16_t previous) {
  const double pixels = NearestEven(value);
  // The range is tested on the rounded value, which makes the two ends differ: 32767.5 rounds to
  // 32768 and keeps the previous value, while -32768.5 rounds to -32768 and is taken.
  if (pixels < INT16_MIN || pixels > INT16_MAX) return previous;
  return static_cast<std::int16_t>(pixels);
}

struct Expected {
  std::int16_t viewWidth;
  std::int16_t viewHeight;
  std::int16_t dragX;
  std::int16_t dragY;
};

// Predicts the four fields from the state before the event, so it has to run before Deliver. It
// starts from no change: a press of another button, a release or a loop iteration is thereby
// checked to leave all four alone.
Expected AfterEvent(const WindowEvent& event, const WindowState& before) {
  Expected e{before.ViewWidth, before.ViewHeight, before.DragX, before.DragY};
  switch (event.kind) {
    case WindowEventKind::MouseDown:
      if (event.button == Platform::kLeftButton) {
        e.dragX = ExpectedDragCoordinate(event.x, before.DragX);
        e.dragY = ExpectedDragCoordinate(event.y, before.DragY);
      }
      break;
    case WindowEventKind::MouseMove: {
      // A move takes up the client size the platform reports, which covers an earlier resize whose
      // event was not raised. Here a size that rounds to 0 stays 0, unlike in a resize.
      e.viewWidth = ExpectedViewSize(Platform::ClientWidth(), false);
      e.viewHeight = ExpectedViewSize(Platform::ClientHeight(), false);
      const bool dragStep = before.Scaling || before.Rotating;
      // With either side 0 the move is no drag step, and the drag position must stay even while
      // scaling or rotating.
      if (dragStep && e.viewWidth != 0 && e.viewHeight != 0) {
        e.dragX = ExpectedDragCoordinate(event.x, before.DragX);
        e.dragY = ExpectedDragCoordinate(event.y, before.DragY);
      }
      break;
    }
    case WindowEventKind::ClientResize:
      if (event.raiseResize) {
        // Taken from the event, since Deliver has not yet given the new size to the backend.
        e.viewWidth = ExpectedViewSize(event.width, true);
        e.viewHeight = ExpectedViewSize(event.height, true);
      }
      break;
    case WindowEventKind::MouseUp:
    case WindowEventKind::LoopIterations:
      break;
  }
  return e;
}

void CheckField(const Step& step, const char* name, long expected, long actual) {
  if (expected != actual) {
    Fail(step, std::string(name) + ": expected " + std::to_string(expected) + ", actual " +
                   std::to_string(actual));
  }
}

void CheckExpected(const Step& step, const Expected& e, const WindowState& s) {
  CheckField(step, "ViewWidth", e.viewWidth, s.ViewWidth);
  CheckField(step, "ViewHeight", e.viewHeight, s.ViewHeight);
  CheckField(step, "DragX", e.dragX, s.DragX);
  CheckField(step, "DragY", e.dragY, s.DragY);
}

// Holds for any input, whatever the event was. Both rotations must be finite, but the length is
// checked for CurrentRotation alone.
void CheckAlways(const Step& step, const WindowState& s) {
  for (const auto* q : {&s.CurrentRotation, &s.LastRotation}) {
    for (float element : *q) {
      if (!std::isfinite(element)) {
        Fail(step, std::string(q == &s.CurrentRotation ? "CurrentRotation" : "LastRotation") +
                       " not finite: " + Quat(*q));
      }
    }
  }
  double sum = 0;
  for (float element : s.CurrentRotation) sum += static_cast<double>(element) * element;
  const double length = std::sqrt(sum);
  // Written as a negated comparison so that a NaN length fails too.
  if (!(std::fabs(length - 1.0) <= kUnitTolerance)) {
    Fail(step, "CurrentRotation " + Quat(s.CurrentRotation) + " has length " +
                   std::to_string(length) + ", expected 1 within 1e-5");
  }
  const float scale = s.ScaleFactor;
  if (!(std::isfinite(scale) && scale >= frmMain::kMinScale && scale <= frmMain::kMaxScale)) {
    char text[96];
    std::snprintf(text, sizeof text, "ScaleFactor %.9g outside [%.9g, %.9g]", scale,
                  frmMain::kMinScale, frmMain::kMaxScale);
    Fail(step, text);
  }
}

// Needs a step with an event; the load step has none and must not be passed here.
void Deliver(frmMain& form, const Step& step) {
  const WindowEvent& event = *step.event;
  switch (event.kind) {
    case WindowEventKind::MouseDown:
      form.Form_MouseDown(event.button, event.shift, event.x, event.y);
      break;
    case WindowEventKind::MouseUp:
      form.Form_MouseUp(event.button, event.shift, event.x, event.y);
      break;
    case WindowEventKind::MouseMove:
      form.Form_MouseMove(event.button, event.shift, event.x, event.y);
      break;
    case WindowEventKind::ClientResize:
      // The size is set before the handler runs, so Form_Resize finds the new one. Without the
      // raised event the window is left to notice the change later.
      Offscreen::SetClientSize(event.width, event.height);
      if (event.raiseResize) form.Form_Resize();
      break;
    case WindowEventKind::LoopIterations:
      for (int i = 0; i < event.iterations; ++i) {
        // The script has no event that unloads the window, so a loop that asks to end is a
        // failure.
        if (!form.MainLoopIteration()) Fail(step, "the main loop ended without an unload");
      }
      break;
  }
}

// Valid between the unload and the destruction of the main window, while the form still exists to
// be asked for its state.
void CheckReleased(const frmMain& form) {
  const Step end{0, nullptr};
  const WindowState& s = form.State();
  if (Offscreen::ContextCurrent() || Offscreen::LiveContexts() != 0 || s.RenderContext != nullptr)
    Fail(end, "the unload left a rendering context current or undeleted");
  if (!s.QuitRequested || s.Spinning) Fail(end, "the unload did not stop the loop and the spin");
}

void RunScript(const std::uint8_t* data, std::size_t size) {
  const std::vector<WindowEvent> events = DecodeWindowEvents(data, size);
  // Events come from the script, not from the pump.
  Offscreen::SetPumpHook([] {});

  frmMain form;
  Platform::CreateMainWindow(frmMain::Properties(), form);
  form.LoadSequence();
  const Step load{0, nullptr};
  CheckAlways(load, form.State());
  // The load follows the resize rule, in which a size of 0 becomes 1.
  CheckField(load, "ViewWidth", ExpectedViewSize(Platform::ClientWidth(), true),
             form.State().ViewWidth);
  CheckField(load, "ViewHeight", ExpectedViewSize(Platform::ClientHeight(), true),
             form.State().ViewHeight);

  for (std::size_t i = 0; i < events.size(); ++i) {
    const Step step{i, &events[i]};
    // The order matters: predict from the old state, deliver, then compare. After Deliver the old
    // drag position and flags would be gone.
    const Expected expected = AfterEvent(events[i], form.State());
    Deliver(form, step);
    CheckExpected(step, expected, form.State());
    CheckAlways(step, form.State());
  }

  Platform::UnloadMainWindow();
  CheckReleased(form);
  Platform::DestroyMainWindow();
}

}  // namespace

// The return value carries no verdict; a broken invariant aborts before this returns. Each input
// gets a form of its own.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  RunScript(data, size);
  return 0;
}
