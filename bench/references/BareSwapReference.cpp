// SPDX-License-Identifier: MIT
// The renderer's ceiling: a 300 x 300 window that only clears and swaps, as fast as it can,
// polling its events between frames like the viewer's main loop. Runs until it is killed.
#include <GL/gl.h>

#include "ReferenceWindow.h"

int main() {
  BenchReference::ReferenceWindow window("bare swap reference");
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  for (;;) {
    window.PumpEvents();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    window.SwapBuffers();
  }
}
