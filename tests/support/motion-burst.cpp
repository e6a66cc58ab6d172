// SPDX-License-Identifier: MIT
// motion-burst [--rate HZ] [--line] [--then X Y] [--release BUTTON] COUNT X1 Y1 X2 Y2: moves the
// pointer COUNT times, alternately to the screen positions (X1, Y1) and (X2, Y2), through XTest;
// with --line instead in COUNT even steps along the line from (X1, Y1) to (X2, Y2). --then adds
// one last motion to (X, Y).
//
// Without --rate every request is written before any reply is awaited, so the server generates
// the COUNT motion events as fast as it reads the requests and they pile up in the queue of the
// client under the pointer. With --rate the motions go out one by one, each flushed at its own
// 1/HZ tick of the clock, as a mouse reporting at HZ would send them.
//
// --release BUTTON releases that button one tick after the last motion (at once without --rate).
// Returns once the server has processed every request. Prints the time that took, in seconds;
// with --release a line "release T": the CLOCK_MONOTONIC time in seconds just before the release
// was sent; with --rate the lines "periods N", the number of 1/60 s periods from the start that
// motions went out in, and "late S", how far behind its tick the most delayed motion went out.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <time.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

double MonotonicSeconds() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

void SleepUntil(double seconds) {
  timespec until;
  until.tv_sec = static_cast<time_t>(seconds);
  until.tv_nsec = static_cast<long>((seconds - static_cast<double>(until.tv_sec)) * 1e9);
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
  }
}

// The refresh rate the paced tests assume: periods counts the 1/60 s periods motions went out in.
constexpr double kRefreshHz = 60.0;

int Usage() {
  std::fprintf(stderr,
               "usage: motion-burst [--rate HZ] [--line] [--then X Y] [--release BUTTON] COUNT X1 "
               "Y1 X2 Y2\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  double rate = 0.0;
  unsigned release = 0;
  bool line = false;
  bool then = false;
  int thenX = 0;
  int thenY = 0;
  int first = 1;
  while (first + 1 < argc && std::strncmp(argv[first], "--", 2) == 0) {
    if (std::strcmp(argv[first], "--line") == 0) {
      line = true;
      --first;
    } else if (std::strcmp(argv[first], "--then") == 0 && first + 2 < argc) {
      then = true;
      thenX = std::atoi(argv[first + 1]);
      thenY = std::atoi(argv[first + 2]);
      ++first;
    } else if (std::strcmp(argv[first], "--rate") == 0) {
      rate = std::strtod(argv[first + 1], nullptr);
      if (!(rate > 0.0)) return Usage();
    } else if (std::strcmp(argv[first], "--release") == 0) {
      release = static_cast<unsigned>(std::strtoul(argv[first + 1], nullptr, 10));
      if (release == 0) return Usage();
    } else {
      return Usage();
    }
    first += 2;
  }
  if (argc - first != 5) return Usage();
  const long count = std::strtol(argv[first], nullptr, 10);
  const int x[2] = {std::atoi(argv[first + 1]), std::atoi(argv[first + 3])};
  const int y[2] = {std::atoi(argv[first + 2]), std::atoi(argv[first + 4])};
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
  const double startSeconds = MonotonicSeconds();
  const long motions = count + (then ? 1 : 0);
  // How the schedule held: a starved sender flushes motions in clumps, and a clump is one frame
  // to the viewer however many motions it holds.
  long periods = 0;
  long lastPeriod = -1;
  double worstLate = 0.0;
  for (long i = 0; i < motions; ++i) {
    if (rate > 0.0) {
      const double due = startSeconds + static_cast<double>(i) / rate;
      SleepUntil(due);
      const double sent = MonotonicSeconds();
      if (sent - due > worstLate) worstLate = sent - due;
      const long period = static_cast<long>((sent - startSeconds) * kRefreshHz);
      if (period != lastPeriod) ++periods;
      lastPeriod = period;
    }
    int toX = x[i % 2];
    int toY = y[i % 2];
    if (i == count) {
      toX = thenX;
      toY = thenY;
    } else if (line) {
      const double along = count > 1 ? static_cast<double>(i) / static_cast<double>(count - 1) : 1;
      toX = x[0] + static_cast<int>(std::lround(along * (x[1] - x[0])));
      toY = y[0] + static_cast<int>(std::lround(along * (y[1] - y[0])));
    }
    // Screen -1: the screen the pointer is on.
    XTestFakeMotionEvent(display, -1, toX, toY, CurrentTime);
    if (rate > 0.0) XFlush(display);
  }
  double released = 0.0;
  if (release != 0) {
    if (rate > 0.0) SleepUntil(startSeconds + static_cast<double>(motions) / rate);
    released = MonotonicSeconds();
    XTestFakeButtonEvent(display, release, False, CurrentTime);
  }
  XSync(display, False);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::printf("%.3f\n", took.count());
  if (release != 0) std::printf("release %.6f\n", released);
  if (rate > 0.0) std::printf("periods %ld\nlate %.6f\n", periods, worstLate);
  XCloseDisplay(display);
  return 0;
}
