// SPDX-License-Identifier: MIT
// The display connection: opening it, the atoms the backend uses, and what happens on X errors
// and on a lost connection.
#include "platform/x11/X11Backend.h"

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

#include "platform/common/LostDisplay.h"

namespace X11 {

namespace {

// X_SetInputFocus of <X11/Xproto.h>, whose Xmd.h typedef of BOOL clashes with the GDI one.
constexpr unsigned char kSetInputFocusRequest = 42;

// Xlib calls this when the connection breaks (the server went away) and exits itself if it
// returns.
int OnLostConnection(Display*) {
  Platform::EndOnLostDisplay("lumetra: lost the connection to the X display\n");
}

// Focus requests race with the window being unmapped (by a window manager, or minimised before
// the request arrives); the server then answers BadMatch, which means nothing here. Every other
// error goes to Xlib's default handler, which reports it and ends the program.
int OnXError(Display* display, XErrorEvent* error) {
  if (error->request_code == kSetInputFocusRequest) return 0;
  return TheBackend().defaultErrorHandler(display, error);
}

void InternAtoms(Display* display, Atoms& atoms) {
  char* names[] = {
      const_cast<char*>("WM_PROTOCOLS"),
      const_cast<char*>("WM_DELETE_WINDOW"),
      const_cast<char*>("WM_STATE"),
      const_cast<char*>("_NET_WM_NAME"),
      const_cast<char*>("_NET_WM_ICON"),
      const_cast<char*>("_NET_WM_PID"),
      const_cast<char*>("_NET_WM_WINDOW_TYPE"),
      const_cast<char*>("_NET_WM_WINDOW_TYPE_DIALOG"),
      const_cast<char*>("UTF8_STRING"),
      const_cast<char*>("_LUMETRA_MESSAGE_TEXT"),
  };
  Atom* slots[] = {
      &atoms.wmProtocols,     &atoms.wmDeleteWindow,
      &atoms.wmState,         &atoms.netWmName,
      &atoms.netWmIcon,       &atoms.netWmPid,
      &atoms.netWmWindowType, &atoms.netWmWindowTypeDialog,
      &atoms.utf8String,      &atoms.messageText,
  };
  static_assert(std::size(names) == std::size(slots), "one slot per atom name");
  Atom values[std::size(names)];
  XInternAtoms(display, names, static_cast<int>(std::size(names)), False, values);
  for (std::size_t i = 0; i < std::size(slots); ++i) *slots[i] = values[i];
}

// A write to the connection's socket after the server went away raises SIGPIPE, whose default
// action ends the program on the spot, before Xlib learns of the broken connection and calls
// OnLostConnection: the server dying between libxcb's wait for the socket and its write does
// exactly that. Ignored while connected, the write fails with EPIPE and takes the lost-connection
// path. A handler the program installed itself is left alone.
struct sigaction& SigpipeBeforeConnecting() {
  static struct sigaction before = {};
  return before;
}

void IgnoreSigpipeWhileConnected() {
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction& before = SigpipeBeforeConnecting();
  sigaction(SIGPIPE, nullptr, &before);
  if (before.sa_handler == SIG_DFL) sigaction(SIGPIPE, &ignore, nullptr);
}

void RestoreSigpipe() {
  const struct sigaction& before = SigpipeBeforeConnecting();
  if (before.sa_handler == SIG_DFL) sigaction(SIGPIPE, &before, nullptr);
}

// What the program tried before X11, for the messages of OpenDisplay.
std::string& EarlierAttempt() {
  static std::string failure;
  return failure;
}

bool& SayEarlierAttemptWhenConnected() {
  static bool say = false;
  return say;
}

std::string EarlierFailurePrefix() {
  return EarlierAttempt().empty() ? "" : EarlierAttempt() + "; X11: ";
}

}  // namespace

void SayEarlierAttempt(const std::string& failure, bool sayWhenConnected) {
  EarlierAttempt() = failure;
  SayEarlierAttemptWhenConnected() = sayWhenConnected;
}

bool OpenDisplay(Backend& b) {
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || *name == '\0') {
    std::fprintf(stderr, "lumetra: %sDISPLAY is not set\n", EarlierFailurePrefix().c_str());
    return false;
  }
  Display* display = XOpenDisplay(name);
  if (display == nullptr) {
    std::fprintf(stderr, "lumetra: %scannot open the X display \"%s\"\n",
                 EarlierFailurePrefix().c_str(), name);
    return false;
  }
  if (SayEarlierAttemptWhenConnected())
    std::fprintf(stderr, "lumetra: %s; using X11\n", EarlierAttempt().c_str());
  IgnoreSigpipeWhileConnected();
  XSetIOErrorHandler(OnLostConnection);
  // Installing the null handler puts Xlib's default back, which the next call then returns.
  XSetErrorHandler(nullptr);
  b.defaultErrorHandler = XSetErrorHandler(OnXError);

  b.display = display;
  InternAtoms(display, b.atoms);
  return true;
}

void CloseDisplay(Backend& b) {
  if (b.display == nullptr) return;
  XCloseDisplay(b.display);
  b.display = nullptr;
  // The handlers are process-wide; other connections get Xlib's own again.
  XSetErrorHandler(nullptr);
  XSetIOErrorHandler(nullptr);
  RestoreSigpipe();
  b.defaultErrorHandler = nullptr;
}

}  // namespace X11
