// SPDX-License-Identifier: MIT
// X errors that the backend expects and answers itself. Xlib reports an error asynchronously,
// after the call that caused it has returned, and by default prints a dump and exits; a request
// that can fail for reasons outside the program (no indirect GLX on the server, no memory for a
// colormap) is therefore made inside a trap, which records errors instead and waits for the
// server's answer before saying whether any came.
#pragma once

#include <X11/Xlib.h>

#include <string>

namespace X11 {

class ErrorTrap {
 public:
  // Lets the server answer what was sent before, then records every X error until destroyed.
  explicit ErrorTrap(Display* display);
  // Waits for the server's answers and puts the previous error handler back.
  ~ErrorTrap();
  ErrorTrap(const ErrorTrap&) = delete;
  ErrorTrap& operator=(const ErrorTrap&) = delete;

  // Waits for the server to answer every request sent so far; true when any of those since the
  // trap was set failed.
  bool Failed();
  // The first error's name and description, as Xlib words it ("BadValue (integer parameter out
  // of range for operation)"); empty while there was none.
  std::string FirstErrorText() const;

 private:
  Display* display_;
  XErrorHandler previous_;
};

}  // namespace X11
