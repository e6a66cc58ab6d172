// SPDX-License-Identifier: MIT
// OpenGL 1.1 and GLU. On Windows the GL headers need windows.h first.
#pragma once

#include "platform/GdiWgl.h"

#include <GL/gl.h>
#include <GL/glu.h>
