// SPDX-License-Identifier: MIT
// The reference window made with SDL2, as a program would that picks SDL instead of Lumetra: a
// 300 x 300 window that cannot be resized (so a tiling compositor floats it, as it floats the
// viewer's), an OpenGL context with 8-bit colours, no alpha and 24 depth bits, double-buffered,
// swap interval 1. SDL chooses X11 or Wayland itself (SDL_VIDEODRIVER=wayland asks for Wayland;
// SDL 2.26 prefers X11 where both are there). SDL reaches the swap through pointers it looked up
// in the GL library it opened, past a preloaded swap counter, so each swap is recorded here: after
// it returns, through the counter's swapcount_swapped, when the counter is loaded.
#include <SDL.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

#include "ReferenceWindow.h"

namespace BenchReference {

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "reference: %s: %s\n", what, SDL_GetError());
  std::exit(1);
}

using SwappedFn = void (*)();

}  // namespace

struct ReferenceWindow::System {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  SwappedFn swapped = nullptr;
};

ReferenceWindow::ReferenceWindow(const char* title) : system_(new System) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) Fail("SDL_Init");
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  system_->window = SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                     kClientSize, kClientSize, SDL_WINDOW_OPENGL);
  if (system_->window == nullptr) Fail("SDL_CreateWindow");
  system_->context = SDL_GL_CreateContext(system_->window);
  if (system_->context == nullptr) Fail("SDL_GL_CreateContext");
  SDL_GL_SetSwapInterval(1);
  system_->swapped = reinterpret_cast<SwappedFn>(dlsym(RTLD_DEFAULT, "swapcount_swapped"));
}

ReferenceWindow::~ReferenceWindow() {
  SDL_GL_DeleteContext(system_->context);
  SDL_DestroyWindow(system_->window);
  SDL_Quit();
  delete system_;
}

void ReferenceWindow::PumpEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
  }
}

void ReferenceWindow::SwapBuffers() {
  SDL_GL_SwapWindow(system_->window);
  if (system_->swapped != nullptr) system_->swapped();
}

}  // namespace BenchReference
