// SPDX-License-Identifier: MIT
// An LD_PRELOAD library that makes every glXSwapBuffers return at the next boundary of a fixed
// refresh period (1/60 s, or 1/$LUMETRA_SWAP_PACING_HZ), as a swap does on a desktop whose driver
// waits for the display. Xvfb never waits, so without it a program that paints once per event
// never falls behind its input there. It calls the real swap first and then sleeps, so that a
// counter preloaded ahead of it (support/swapcount) sees the swap return when a paced one would.
#include <GL/glx.h>
#include <dlfcn.h>
#include <time.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr std::int64_t kNsPerSecond = 1000000000;

std::int64_t PeriodNs() {
  static const std::int64_t period = [] {
    const char* text = std::getenv("LUMETRA_SWAP_PACING_HZ");
    const long hz = text != nullptr ? std::strtol(text, nullptr, 10) : 0;
    return kNsPerSecond / (hz > 0 && hz <= 1000 ? hz : 60);
  }();
  return period;
}

void SleepToNextBoundary() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  const std::int64_t nowNs = std::int64_t{now.tv_sec} * kNsPerSecond + now.tv_nsec;
  const std::int64_t period = PeriodNs();
  const std::int64_t boundary = (nowNs / period + 1) * period;
  const timespec until{static_cast<time_t>(boundary / kNsPerSecond),
                       static_cast<long>(boundary % kNsPerSecond)};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
  }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void glXSwapBuffers(Display* display,
                                                                      GLXDrawable drawable) {
  using SwapBuffersFn = void (*)(Display*, GLXDrawable);
  // After this library in the global scope, or in libGLX where the viewer opened it with its X11
  // module, outside that scope.
  static const auto real = [] {
    void* symbol = dlsym(RTLD_NEXT, "glXSwapBuffers");
    if (symbol == nullptr) {
      if (void* glx = dlopen("libGLX.so.0", RTLD_LAZY | RTLD_NOLOAD))
        symbol = dlsym(glx, "glXSwapBuffers");
    }
    return reinterpret_cast<SwapBuffersFn>(symbol);
  }();
  if (real == nullptr) {
    std::fprintf(stderr, "swap-pacing: no glXSwapBuffers to forward to\n");
    std::abort();
  }
  real(display, drawable);
  SleepToNextBoundary();
}
