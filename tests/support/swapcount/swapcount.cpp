// SPDX-License-Identifier: MIT
// swapcount: an LD_PRELOAD library that counts a program's swaps (glXSwapBuffers on X11,
// eglSwapBuffers on Wayland, where each commits a frame to the compositor) and its draws
// (glCallList, which the viewer and the cube references call once a frame), so that every program
// of the benchmark is counted the same way and from outside its own code.
//
// When SWAPCOUNT_FILE names a file, the library maps it shared at load and keeps one record there,
// updated after every swap has returned; the benchmark reads it live while the program runs, so
// nothing depends on how the program ends. The record, little-endian 64-bit fields:
//   0  magic "SWAPCNT1"
//   8  sequence: odd while a swap is being recorded; read again after the fields and retry
//      if it changed or was odd
//   16 swaps so far
//   24 CLOCK_MONOTONIC nanoseconds when the first swap returned (0 before it)
//   32 CLOCK_MONOTONIC nanoseconds when the latest swap returned
//   40 draws (glCallList calls) so far
//   48 CLOCK_PROCESS_CPUTIME_ID nanoseconds (all threads) when the first swap returned
// Swaps reached through glXGetProcAddress(ARB) are counted too. A program that reaches its swap
// through pointers of its own (SDL looks eglSwapBuffers and glXSwapBuffers up in the handle it
// opened, past any preloaded library) records each swap itself: it looks up swapcount_swapped
// with dlsym(RTLD_DEFAULT) and calls it after every swap has returned.
#include <GL/glx.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

struct Record {
  char magic[8];
  std::uint64_t sequence;
  std::uint64_t swaps;
  std::int64_t firstSwapNs;
  std::int64_t lastSwapNs;
  std::uint64_t draws;
  std::int64_t firstSwapCpuNs;
};

constexpr char kMagic[8] = {'S', 'W', 'A', 'P', 'C', 'N', 'T', '1'};
constexpr off_t kFileSize = 4096;

Record* theRecord = nullptr;

std::int64_t ClockNs(clockid_t clock) {
  timespec now;
  clock_gettime(clock, &now);
  return std::int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
}

__attribute__((constructor)) void MapRecord() {
  const char* path = std::getenv("SWAPCOUNT_FILE");
  if (path == nullptr || *path == '\0') return;
  const int fd = open(path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  void* mapped = MAP_FAILED;
  if (ftruncate(fd, kFileSize) == 0) {
    mapped = mmap(nullptr, kFileSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  }
  close(fd);
  if (mapped == MAP_FAILED) return;
  theRecord = static_cast<Record*>(mapped);
  std::memcpy(theRecord->magic, kMagic, sizeof kMagic);
}

// Only one thread swaps in the programs measured; the sequence still keeps a reader on another
// process from pairing a count with the wrong time.
void RecordSwap() {
  Record* r = theRecord;
  if (r == nullptr) return;
  const std::int64_t now = ClockNs(CLOCK_MONOTONIC);
  const std::uint64_t sequence = __atomic_load_n(&r->sequence, __ATOMIC_RELAXED);
  __atomic_store_n(&r->sequence, sequence + 1, __ATOMIC_RELAXED);
  __atomic_thread_fence(__ATOMIC_RELEASE);
  const std::uint64_t swaps = __atomic_load_n(&r->swaps, __ATOMIC_RELAXED);
  if (swaps == 0) {
    __atomic_store_n(&r->firstSwapNs, now, __ATOMIC_RELAXED);
    __atomic_store_n(&r->firstSwapCpuNs, ClockNs(CLOCK_PROCESS_CPUTIME_ID), __ATOMIC_RELAXED);
  }
  __atomic_store_n(&r->lastSwapNs, now, __ATOMIC_RELAXED);
  __atomic_store_n(&r->swaps, swaps + 1, __ATOMIC_RELAXED);
  __atomic_store_n(&r->sequence, sequence + 2, __ATOMIC_RELEASE);
}

void RecordDraw() {
  Record* r = theRecord;
  if (r == nullptr) return;
  const std::uint64_t sequence = __atomic_load_n(&r->sequence, __ATOMIC_RELAXED);
  __atomic_store_n(&r->sequence, sequence + 1, __ATOMIC_RELAXED);
  __atomic_thread_fence(__ATOMIC_RELEASE);
  __atomic_store_n(&r->draws, __atomic_load_n(&r->draws, __ATOMIC_RELAXED) + 1, __ATOMIC_RELAXED);
  __atomic_store_n(&r->sequence, sequence + 2, __ATOMIC_RELEASE);
}

using SwapBuffersFn = void (*)(Display*, GLXDrawable);
// EGL's types, without its headers: the library never links EGL.
using EglSwapBuffersFn = unsigned (*)(void*, void*);
using CallListFn = void (*)(GLuint);
using GetProcAddressFn = __GLXextFuncPtr (*)(const GLubyte*);

template <typename Fn>
Fn Next(const char* name) {
  return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

// The viewer opens libEGL with its Wayland module, and libGLX with its X11 module, outside the
// global scope that RTLD_NEXT searches; the loaded library's own handle finds it there.
template <typename Fn>
Fn NextOrLoaded(const char* name, const char* library) {
  if (Fn next = Next<Fn>(name)) return next;
  void* loaded = dlopen(library, RTLD_LAZY | RTLD_NOLOAD);
  return loaded != nullptr ? reinterpret_cast<Fn>(dlsym(loaded, name)) : nullptr;
}

__GLXextFuncPtr CountedProcAddress(const char* forward, const GLubyte* procName);

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void swapcount_swapped() { RecordSwap(); }

__attribute__((visibility("default"))) void glXSwapBuffers(Display* display, GLXDrawable drawable) {
  static const SwapBuffersFn real = NextOrLoaded<SwapBuffersFn>("glXSwapBuffers", "libGLX.so.0");
  if (real != nullptr) real(display, drawable);
  RecordSwap();
}

__attribute__((visibility("default"))) unsigned eglSwapBuffers(void* display, void* surface) {
  static const EglSwapBuffersFn real =
      NextOrLoaded<EglSwapBuffersFn>("eglSwapBuffers", "libEGL.so.1");
  const unsigned done = real != nullptr ? real(display, surface) : 0;
  RecordSwap();
  return done;
}

__attribute__((visibility("default"))) void glCallList(GLuint list) {
  static const CallListFn real = Next<CallListFn>("glCallList");
  if (real != nullptr) real(list);
  RecordDraw();
}

__attribute__((visibility("default"))) __GLXextFuncPtr glXGetProcAddress(const GLubyte* name) {
  return CountedProcAddress("glXGetProcAddress", name);
}

__attribute__((visibility("default"))) __GLXextFuncPtr glXGetProcAddressARB(const GLubyte* name) {
  return CountedProcAddress("glXGetProcAddressARB", name);
}

}  // extern "C"

namespace {

__GLXextFuncPtr CountedProcAddress(const char* forward, const GLubyte* procName) {
  if (procName != nullptr &&
      std::strcmp(reinterpret_cast<const char*>(procName), "glXSwapBuffers") == 0) {
    return reinterpret_cast<__GLXextFuncPtr>(&glXSwapBuffers);
  }
  const GetProcAddressFn real = NextOrLoaded<GetProcAddressFn>(forward, "libGLX.so.0");
  return real != nullptr ? real(procName) : nullptr;
}

}  // namespace
