// SPDX-License-Identifier: MIT
// GLdeklarace: the GDI and WGL entry points the program calls, under one name on every platform.
// On Windows they are gdi32's ChoosePixelFormat, SetPixelFormat and SwapBuffers and opengl32's
// wglCreateContext, wglMakeCurrent and wglDeleteContext; elsewhere the program's backend provides
// the same names and argument shapes (platform/GdiWglStandIn.h) on its GL binding. The GL and GLU
// functions proper are linked directly.
#pragma once

#include "platform/GdiWgl.h"

namespace GLdeklarace {

using ::HDC;
using ::HGLRC;
using ::PIXELFORMATDESCRIPTOR;

using ::ChoosePixelFormat;  // gdi32
using ::SetPixelFormat;     // gdi32
using ::SwapBuffers;        // gdi32
using ::wglCreateContext;   // opengl32
using ::wglDeleteContext;   // opengl32
using ::wglMakeCurrent;     // opengl32

}  // namespace GLdeklarace
