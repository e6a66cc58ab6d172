// SPDX-License-Identifier: MIT
// An LD_PRELOAD library under which EGL offers no configuration at all: eglChooseConfig succeeds
// and finds none, as on a display without the OpenGL the viewer asks for.
#include <EGL/egl.h>

extern "C" EGLBoolean eglChooseConfig(EGLDisplay, const EGLint*, EGLConfig*, EGLint,
                                      EGLint* numConfig) {
  if (numConfig != nullptr) *numConfig = 0;
  return EGL_TRUE;
}
