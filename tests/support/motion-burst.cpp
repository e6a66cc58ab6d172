// SPDX-License-Identifier: MIT
// motion-burst COUNT X1 Y1 X2 Y2: moves the pointer COUNT times, alternately to the screen
// positions (X1, Y1) and (X2, Y2), through XTest. Every request is written before any reply is
// awaited, so the server generates the COUNT motion events as fast as it reads the requests and
// they pile up in the queue of the client under the pointer. Returns once the server has
// processed every request; prints the time that took, in seconds.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: motion-burst COUNT X1 Y1 X2 Y2\n");
    return 2;
  }
  const long count = std::strtol(argv[1], nullptr, 10);
  const int x[2] = {std::atoi(argv[2]), std::atoi(argv[4])};
  const int y[2] = {std::atoi(argv[3]), std::atoi(argv[5])};
  if (count <= 0 || (x[0] == x[1] && y[0] == y[1])) {
    std::fprintf(stderr, "motion-burst: need a positive count and two different positions\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "motion-burst: cannot open the display\n");
    return 1;
  }
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
    std::fprintf(stderr, "motion-burst: the server has no XTest\n");
    return 1;
  }
  const auto start = std::chrono::steady_clock::now();
  for (long i = 0; i < count; ++i) {
    // Screen -1: the screen the pointer is on.
    XTestFakeMotionEvent(display, -1, x[i % 2], y[i % 2], CurrentTime);
  }
  XSync(display, False);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::printf("%.3f\n", took.count());
  XCloseDisplay(display);
  return 0;
}
