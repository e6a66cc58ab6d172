// SPDX-License-Identifier: MIT
#include "platform/x11/X11ErrorTrap.h"

namespace X11 {

namespace {

// Xlib's error handler is process-wide and takes no context, and the backend runs on one thread
// with one trap at a time: the first error caught lives here.
bool caught = false;
XErrorEvent firstError{};

int RecordError(Display*, XErrorEvent* error) {
  if (!caught) firstError = *error;
  caught = true;
  return 0;
}

}  // namespace

ErrorTrap::ErrorTrap(Display* display) : display_(display) {
  XSync(display_, False);
  caught = false;
  previous_ = XSetErrorHandler(RecordError);
}

ErrorTrap::~ErrorTrap() {
  XSync(display_, False);
  XSetErrorHandler(previous_);
}

bool ErrorTrap::Failed() {
  XSync(display_, False);
  return caught;
}

std::string ErrorTrap::FirstErrorText() const {
  if (!caught) return {};
  char text[160] = {};
  XGetErrorText(display_, firstError.error_code, text, sizeof text);
  return text;
}

}  // namespace X11
