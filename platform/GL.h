// SPDX-License-Identifier: MIT
// OpenGL 1.1 and GLU. On Windows the GL headers need windows.h first. In the browser they are
// the calls of the GL 1.1 layer over WebGL (gl11/), and only those.
#pragma once

#include "platform/GdiWgl.h"

#if defined(__EMSCRIPTEN__)
#include "gl11/GL11.h"
#else
#include <GL/gl.h>
#include <GL/glu.h>
#endif
